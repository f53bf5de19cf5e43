/*
 * Plays the console's end of the link over a TCP socket, a pseudo-terminal or a serial line.
 * Payloads arriving on the wire go to the console model, and its answers return through the wire
 * at once, late or held back. Timers add status reports, random changes and the passing of time,
 * and text commands act on the same model and wire. Options are parsed first, the constructor
 * prepares the model, and start() opens the transport. A session counter separates one client's
 * delayed answers from the next client's.
 */
#include "consoleemulator.h"

#include "consoleframing.h"
#include "consolelayout.h"
#include "ptydevice.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const int ClockMs = 100;
const int MaxPendingEchoes = 16;

// Digits of a hexadecimal byte string, blanks allowed; false for anything else.
bool parseHex(const QString& text, QByteArray* out)
{
    // Blanks are removed before the digits are paired, so "F1 F0" and "F1F0" read the same and an
    // odd number of digits fails. Empty text passes as an empty array; callers that need at least
    // one byte check for that themselves.
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression hexOnly(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
    if (!hexOnly.match(digits).hasMatch())
        return false;
    *out = QByteArray::fromHex(digits.toLatin1());
    return true;
}

bool parseInt(const QString& text, int min, int max, int* out)
{
    bool ok = false;
    // Base 0 follows the C prefixes: "0x10" is 16 and "010" is 8. Both limits are inclusive, and
    // out keeps its old value on failure.
    const int v = text.toInt(&ok, 0);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

} // namespace

QString ConsoleEmulator::usage()
{
    return QStringLiteral(
        "Usage: orvek-emulator (--tcp PORT | --pty | --serial PATH) [options]\n"
        "Plays the console's side of the link.\n"
        "\n"
        "Transport (one):\n"
        "  --tcp PORT           listen on 127.0.0.1 only (0 = a free port); prints \"tcp 127.0.0.1 <port>\"\n"
        "  --pty                create a pseudo-terminal; prints \"pty <path>\"\n"
        "  --serial PATH        open an existing tty at 115200 8N1; prints \"serial <path>\"\n"
        "\n"
        "Behaviour:\n"
        "  --status-ms N        status reports every N ms once the PC polls (default 200, 0 = none)\n"
        "  --random-echo MS     a random console-side parameter change every MS ms\n"
        "  --seed N             seed of the random changes (default 1)\n"
        "  --random-state SEED  start from random records instead of the factory state\n"
        "  --no-echo            do not echo applied parameter commands\n"
        "  --echo-delay MS      answer the PC's frames MS ms late (echoes included), in order\n"
        "  --link-delay MS      every byte each way arrives MS ms late, in order (a line of that latency)\n"
        "  --no-mp3             report that no MP3 player is present\n"
        "\n"
        "Faults:\n"
        "  --no-ack             never acknowledge the PC's frames\n"
        "  --drop-acks N        leave out the first N acknowledgements\n"
        "  --ack-delay MS       acknowledge MS ms late\n"
        "  --ack-delay-code HEX only frames with this command byte are acknowledged late\n"
        "  --ack-on-resend      a late acknowledgement goes out as soon as its frame is resent\n"
        "  --identity HEX       answer the identity query with F7 and these bytes (default 1216)\n"
        "  --refuse-link        answer the connect request with F1 F0 7E\n"
        "  --corrupt-checksum   send every own frame with a wrong checksum\n"
        "  --stall STEP         never answer STEP: identity, connect or dump\n"
        "  --short-dump         cut the end-of-dump block to half its length\n"
        "  --dedupe             apply a resent frame (same id and payload) only once\n"
        "  --short-upload       also take a whole-state image without the extra bytes (1414)\n"
        "  --dump-after-upload  answer a whole-state upload with the dump\n"
        "  --upload-links-only  a whole-state upload only dissolves the links of CH1-CH12\n"
        "  --dsp-start          answer the first dump request with DSP starting, then ready\n"
        "  --update-fails       answer the dump request with a failed data update (F1 F2 7E)\n"
        "  --fx-during-dump     send an effect block inside the first dump sequence\n"
        "\n"
        "Beside an editor:\n"
        "  --editor-pid PID     exit once process PID (the editor served) has ended, saying so on stderr\n"
        "\n"
        "Line commands on stdin (answer \"ok ...\" or \"err <why>\"):\n")
        + lineCommands();
}

QString ConsoleEmulator::lineCommands()
{
    return QStringLiteral(
        "  send <hex>           send a frame with this payload (acknowledged, resent)\n"
        "  raw <hex>            write these bytes unchanged\n"
        "  state <path>         write the records as a whole-state image; answers \"state ok\"\n"
        "  dump <path>          write the records as the console's dump; answers \"dump ok\"\n"
        "  records <path>       write the records as they are held, in no layout; answers \"records ok\"\n"
        "  ping                 send the console's identity query FF F7\n"
        "  eq-gains <channel>   send the gains-only EQ block of a channel\n"
        "  fx-part <channel> <part>  send effect block part 0-5 of an engine\n"
        "  link-status <s> <v>  send the link status F1 s v\n"
        "  echo <code> <channel> <index> <value>...  apply and echo one console-side change (\"-\" keeps a value)\n"
        "  console <hex>        apply a payload as the console would and send its message\n"
        "  echo-random          apply and echo a random change; answers \"ok <payload hex>\"\n"
        "  stats                link counters\n"
        "  drop-acks <n>        leave out the next N acknowledgements\n"
        "  stall <step>         from now on never answer STEP (none, identity, connect, dump)\n"
        "  hold <on|off>        on: keep every answer to the PC's frames; off: send the kept ones in order\n"
        "  drop                 close the client link\n"
        "  help                 this list\n"
        "  quit                 exit\n");
}

// Reads args from the first element, so the program name must not be in the list or it counts as
// an unknown option. Options are stored as they are read, which leaves o partly filled after a
// failure. The reason goes to error unless that is null.
bool ConsoleEmulator::parseArguments(const QStringList& args, Options* o, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Refuses a second transport, even the same one given twice.
    const auto setTransport = [o](Transport t) {
        if (o->transport != NoTransport)
            return false;
        o->transport = t;
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        const QString value = hasValue ? args.at(i + 1) : QString();
        int n = 0;
        // Reads the option's value into n and steps over it. The index moves only on success, so
        // the loop does not take the value for an option of its own.
        const auto number = [&](int min, int max) {
            if (!hasValue || !parseInt(value, min, max, &n))
                return false;
            ++i;
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o->help = true;
        } else if (a == QLatin1String("--tcp")) {
            // The number is read before the transport is set, so a bad port does not claim the
            // transport.
            if (!number(0, 65535) || !setTransport(Tcp))
                return fail(QStringLiteral("--tcp needs a port (and only one transport)"));
            o->tcpPort = quint16(n);
        } else if (a == QLatin1String("--pty")) {
            if (!setTransport(Pty))
                return fail(QStringLiteral("only one transport"));
        } else if (a == QLatin1String("--serial")) {
            if (!hasValue || !setTransport(Serial))
                return fail(QStringLiteral("--serial needs a path (and only one transport)"));
            o->serialPath = value;
            ++i;
        } else if (a == QLatin1String("--status-ms")) {
            if (!number(0, 600000))
                return fail(QStringLiteral("--status-ms needs milliseconds"));
            o->statusMs = n;
        } else if (a == QLatin1String("--random-echo")) {
            if (!number(0, 600000))
                return fail(QStringLiteral("--random-echo needs milliseconds"));
            o->randomEchoMs = n;
        } else if (a == QLatin1String("--echo-delay")) {
            if (!number(0, 600000))
                return fail(QStringLiteral("--echo-delay needs milliseconds"));
            o->echoDelayMs = n;
        } else if (a == QLatin1String("--link-delay")) {
            if (!number(0, 600000))
                return fail(QStringLiteral("--link-delay needs milliseconds"));
            o->linkDelayMs = n;
        } else if (a == QLatin1String("--seed")) {
            if (!number(0, 0x7fffffff))
                return fail(QStringLiteral("--seed needs a number"));
            o->echoSeed = quint32(n);
        } else if (a == QLatin1String("--random-state")) {
            if (!number(0, 0x7fffffff))
                return fail(QStringLiteral("--random-state needs a seed"));
            o->randomState = true;
            o->stateSeed = quint32(n);
        } else if (a == QLatin1String("--no-echo")) {
            o->model.echo = false;
        } else if (a == QLatin1String("--no-mp3")) {
            o->model.mp3Present = false;
        } else if (a == QLatin1String("--no-ack")) {
            o->faults.noAck = true;
        } else if (a == QLatin1String("--drop-acks")) {
            if (!number(0, 1000000))
                return fail(QStringLiteral("--drop-acks needs a count"));
            o->faults.dropAcks = n;
        } else if (a == QLatin1String("--ack-delay")) {
            if (!number(0, 600000))
                return fail(QStringLiteral("--ack-delay needs milliseconds"));
            o->faults.ackDelayMs = n;
        } else if (a == QLatin1String("--ack-on-resend")) {
            o->faults.ackOnResend = true;
        } else if (a == QLatin1String("--ack-delay-code")) {
            QByteArray code;
            if (!hasValue || !parseHex(value, &code) || code.size() != 1)
                return fail(QStringLiteral("--ack-delay-code needs one hex byte"));
            // The cast through quint8 keeps codes from 80 up positive: FA is stored as 250 and not
            // as a negative char.
            o->faults.ackDelayCode = quint8(code.at(0));
            ++i;
        } else if (a == QLatin1String("--identity")) {
            QByteArray id;
            if (!hasValue || !parseHex(value, &id) || id.size() > 8)
                return fail(QStringLiteral("--identity needs up to 8 hex bytes"));
            o->model.identity = id;
            ++i;
        } else if (a == QLatin1String("--refuse-link")) {
            o->model.refuseLink = true;
        } else if (a == QLatin1String("--corrupt-checksum")) {
            o->faults.corruptChecksum = true;
        } else if (a == QLatin1String("--stall")) {
            const QStringList steps = {QStringLiteral("identity"), QStringLiteral("connect"), QStringLiteral("dump")};
            // The position in the list is added to StallIdentity, so the names must keep the order
            // of the enum: "dump" is StallIdentity + 2. A missing value is an empty string, which
            // is not in the list and fails as well.
            const int step = steps.indexOf(value);
            if (step < 0)
                return fail(QStringLiteral("--stall needs identity, connect or dump"));
            o->model.stall = ConsoleModel::Stall(ConsoleModel::StallIdentity + step);
            ++i;
        } else if (a == QLatin1String("--short-dump")) {
            o->model.shortDump = true;
        } else if (a == QLatin1String("--dedupe")) {
            o->faults.dedupe = true;
        } else if (a == QLatin1String("--short-upload")) {
            o->model.shortUpload = true;
        } else if (a == QLatin1String("--dump-after-upload")) {
            o->model.dumpAfterUpload = true;
        } else if (a == QLatin1String("--upload-links-only")) {
            o->model.uploadLinksOnly = true;
        } else if (a == QLatin1String("--dsp-start")) {
            o->model.dspStart = true;
        } else if (a == QLatin1String("--update-fails")) {
            o->model.updateFails = true;
        } else if (a == QLatin1String("--fx-during-dump")) {
            o->model.fxDuringDump = true;
        } else if (a == QLatin1String("--editor-pid")) {
            if (!number(1, 0x7fffffff))
                return fail(QStringLiteral("--editor-pid needs a process id"));
            o->editorPid = n;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
    }
    // Asking for help is the one case that needs no transport.
    if (o->transport == NoTransport && !o->help)
        return fail(QStringLiteral("choose --tcp PORT, --pty or --serial PATH"));
    return true;
}

ConsoleEmulator::ConsoleEmulator(const Options& options, QObject* parent)
    : QObject(parent)
    , opts(options)
{
    console.setOptions(opts.model);
    console.reset();
    // Random records replace the factory state, so this has to come after reset(). The seed for
    // the records is separate from the one for the random changes.
    if (opts.randomState)
        console.randomize(opts.stateSeed);
    console.seedRandom(opts.echoSeed);
    wire.setFaults(opts.faults);
    wire.setDelay(opts.linkDelayMs);
    connect(&wire, SIGNAL(received(QByteArray)), this, SLOT(onReceived(QByteArray)));
    connect(&statusTimer, SIGNAL(timeout()), this, SLOT(onStatusTick()));
    connect(&echoTimer, SIGNAL(timeout()), this, SLOT(onRandomEcho()));
    connect(&clockTimer, SIGNAL(timeout()), this, SLOT(onClock()));
}

ConsoleEmulator::~ConsoleEmulator()
{
    // The server, the terminal and the serial port are children of this object and are deleted
    // only by the QObject base, after the wire member is gone. Detaching here ends the wire's use
    // of its device while both still exist.
    wire.detach();
}

// Opens the chosen transport and then starts the timers, so a failed start leaves no timer
// running. The terminal and the serial port are attached to the wire at once, while TCP waits for
// a client. The status timer is left out here because updateStatusTimer() starts it when the
// console wants reports.
bool ConsoleEmulator::start(QString* error)
{
    switch (opts.transport) {
    case Tcp:
        server = new QTcpServer(this);
        connect(server, SIGNAL(newConnection()), this, SLOT(onNewConnection()));
        if (!server->listen(QHostAddress(QHostAddress::LocalHost), opts.tcpPort)) {
            if (error)
                *error = server->errorString();
            return false;
        }
        break;
    case Pty:
        pty = new PtyDevice(this);
        if (!pty->create(error))
            return false;
        wire.attach(pty);
        break;
    case Serial:
        serial = new QSerialPort(opts.serialPath, this);
        if (!serial->open(QIODevice::ReadWrite)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(opts.serialPath, serial->errorString());
            return false;
        }
        // The console's line: 115200 baud, 8 data bits, no parity, 1 stop bit.
        serial->setBaudRate(QSerialPort::Baud115200);
        serial->setDataBits(QSerialPort::Data8);
        serial->setParity(QSerialPort::NoParity);
        serial->setStopBits(QSerialPort::OneStop);
        serial->setFlowControl(QSerialPort::NoFlowControl);
        // Connected only after open() has succeeded, so a failure to open is reported through the
        // return value and does not reach the slot.
        connect(serial, SIGNAL(errorOccurred(QSerialPort::SerialPortError)), this,
                SLOT(onSerialError(QSerialPort::SerialPortError)));
        wire.attach(serial);
        break;
    case NoTransport:
        if (error)
            *error = QStringLiteral("no transport");
        return false;
    }
    // The elapsed-time clock has to run before the first tick, since onClock() measures by
    // restarting it.
    clock.start();
    clockTimer.start(ClockMs);
    if (opts.randomEchoMs > 0)
        echoTimer.start(opts.randomEchoMs);
    return true;
}

QString ConsoleEmulator::endpoint() const
{
    switch (opts.transport) {
    case Tcp:
        return QStringLiteral("tcp 127.0.0.1 %1").arg(tcpPort());
    case Pty:
        return QStringLiteral("pty %1").arg(pty ? pty->slavePath() : QString());
    case Serial:
        return QStringLiteral("serial %1").arg(opts.serialPath);
    case NoTransport:
        break;
    }
    return QString();
}

// Asks the server and not the options, because with port 0 the system picks the port. Gives 0 when
// there is no server.
quint16 ConsoleEmulator::tcpPort() const
{
    return server ? server->serverPort() : 0;
}

void ConsoleEmulator::onNewConnection()
{
    // Several connections can be waiting behind one signal, so the loop takes them all and the
    // last one stays as the client.
    while (QTcpSocket* s = server->nextPendingConnection()) {
        // One client at a time: the newest replaces the old one.
        if (client) {
            QTcpSocket* old = client;
            endSession();
            // Cut before abort(), which emits disconnected(). Otherwise onClientGone() would run
            // for the old socket while it is still the current client and end the session a second
            // time.
            old->disconnect(this);
            old->abort();
            old->deleteLater();
        }
        client = s;
        connect(s, SIGNAL(disconnected()), this, SLOT(onClientGone()));
        wire.attach(s);
        EMU_DEBUG << "client connected from port" << s->peerPort();
    }
}

void ConsoleEmulator::onClientGone()
{
    QTcpSocket* s = qobject_cast<QTcpSocket*>(sender());
    // Only the current client may end the session; a signal from any other socket is ignored.
    if (!s || s != client)
        return;
    endSession();
    client = nullptr;
    // The socket is still inside its own signal here, so it is deleted later, from the event loop.
    s->deleteLater();
    EMU_DEBUG << "client gone";
}

void ConsoleEmulator::onSerialError(QSerialPort::SerialPortError error)
{
    // ResourceError is what Qt reports when the device disappears, such as an unplugged adapter.
    // Other errors leave the session as it is.
    if (error != QSerialPort::ResourceError)
        return;
    EMU_DEBUG << "serial line lost:" << serial->errorString();
    endSession();
    serial->close();
}

// Ends the link but leaves the transport open. Raising the counter makes answers that are still
// waiting in a timer void, and the held ones are dropped. The status timer is looked at last,
// because its conditions depend on the wire being detached and on the model's session having
// ended. The hold switch itself keeps its setting for the next session.
void ConsoleEmulator::endSession()
{
    ++session;
    held.clear();
    wire.detach();
    console.endSession();
    updateStatusTimer();
}

void ConsoleEmulator::onReceived(const QByteArray& payload)
{
    // The payload is handled at once in each case; only the answers wait. The model can therefore
    // be ahead of what the PC has been told.
    const QList<QByteArray> replies = console.handle(payload);
    if (holding) {
        // Holding comes before the delay: answers made while it is on are kept without a timer.
        // Answers already waiting in a timer when it is turned on still go out.
        held += replies;
    } else if (opts.echoDelayMs > 0 && !replies.isEmpty()) {
        // The timer remembers the session that produced the answers. If that was session 3 and the
        // client drops meanwhile, the counter is 4 when the timer fires, and the answers are
        // discarded and not sent to the next client.
        const int made = session;
        QTimer::singleShot(opts.echoDelayMs, this, [this, replies, made] {
            if (made != session)
                return;
            for (const QByteArray& r : replies)
                wire.send(r);
        });
    } else {
        for (const QByteArray& r : replies)
            wire.send(r);
    }
    updateStatusTimer();
}

void ConsoleEmulator::updateStatusTimer()
{
    const bool on = console.statusWanted() && opts.statusMs > 0 && wire.isAttached();
    // A running timer is not started again, since start() would begin its interval anew. This
    // method runs after each received payload, so with 200 ms reports and a frame every 50 ms the
    // report would never become due.
    if (on && !statusTimer.isActive())
        statusTimer.start(opts.statusMs);
    else if (!on)
        statusTimer.stop();
}

void ConsoleEmulator::onStatusTick()
{
    console.updateMeters();
    wire.sendUnacked(console.statusBlock());
}

// The room on the wire is checked before a change is made, because randomEcho() applies the change
// to the records at once. Drawing first and then not sending would leave the PC with old values.
void ConsoleEmulator::onRandomEcho()
{
    // Changes pile up only as far as the PC keeps pace.
    if (wire.isAttached() && wire.pending() < MaxPendingEchoes)
        wire.send(console.randomEcho());
}

void ConsoleEmulator::onClock()
{
    // Measures the time that really passed, so a late tick is made up for in the next advance. One
    // step is capped at a minute: after a pause of 300000 ms the model moves on by 60000, which
    // also keeps the value within int.
    const qint64 ms = clock.restart();
    console.advance(int(qMin<qint64>(ms, 60000)));
}

// Runs one text line and returns its answer. Number arguments are taken from words, while paths
// and hex come from rest, the text behind the verb with its inner blanks kept, so "state /tmp/my
// file" writes to a single path. An unknown or empty command changes nothing.
QString ConsoleEmulator::command(const QString& line, bool* quit)
{
    const QString trimmed = line.trimmed();
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("err empty command");
    const QString& verb = words.first();
    const QString rest = trimmed.mid(verb.size()).trimmed();
    if (verb == QLatin1String("send") || verb == QLatin1String("raw"))
        return sendCommand(rest, verb == QLatin1String("send"));
    if (verb == QLatin1String("state") || verb == QLatin1String("dump") || verb == QLatin1String("records")) {
        if (rest.isEmpty())
            return QStringLiteral("err %1 needs a path").arg(verb);
        QFile f(rest);
        const QByteArray image = verb == QLatin1String("state") ? console.stateImage()
            : verb == QLatin1String("dump")                     ? console.stateDump()
                                                                : console.records();
        // A short write counts as a failure too, so "ok" is not given for a file that took only
        // part of the image.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(image) != image.size())
            return QStringLiteral("err cannot write %1").arg(rest);
        return QStringLiteral("%1 ok").arg(verb);
    }
    if (verb == QLatin1String("ping"))
        return sendPayload(QByteArray("\xFF\xF7", 2));
    if (verb == QLatin1String("eq-gains") || verb == QLatin1String("fx-part") || verb == QLatin1String("link-status")) {
        const bool two = verb != QLatin1String("eq-gains");
        int a = 0;
        int b = 0;
        // The number of words must match exactly: "eq-gains 3" has two and "fx-part 15 2" three.
        // Surplus words are refused and not ignored.
        if (words.size() != (two ? 3 : 2) || !parseInt(words.at(1), 0, 255, &a) || (two && !parseInt(words.at(2), 0, 255, &b)))
            return QStringLiteral("err %1 needs %2 number(s) 0-255").arg(verb).arg(two ? 2 : 1);
        QByteArray p;
        if (verb == QLatin1String("eq-gains"))
            p = console.eqGainsReport(a);
        else if (verb == QLatin1String("fx-part"))
            p = console.fxReport(a, b);
        else
            p = QByteArray(1, char(0xF1)) + char(a) + char(b);
        // An empty payload means the model has no block for these numbers. The link status is
        // built here from three bytes, so it does not end in this branch.
        if (p.isEmpty())
            return QStringLiteral("err no such block");
        return sendPayload(p);
    }
    if (verb == QLatin1String("console"))
        return consoleCommand(rest);
    if (verb == QLatin1String("echo") || verb == QLatin1String("echo-random")) {
        // A change nobody hears would leave the two sides apart.
        if (!wire.isAttached())
            return QStringLiteral("err no client");
        if (verb == QLatin1String("echo"))
            return echoCommand(words.mid(1));
        // By the time this returns, the change is already in the records, which is why the client
        // check comes first.
        const QByteArray p = console.randomEcho();
        wire.send(p);
        return QStringLiteral("ok %1").arg(QString::fromLatin1(p.toHex()));
    }
    if (verb == QLatin1String("stats"))
        return QStringLiteral("ok %1").arg(statsText());
    if (verb == QLatin1String("drop-acks")) {
        int n = 0;
        if (words.size() != 2 || !parseInt(words.at(1), 0, 1000, &n))
            return QStringLiteral("err drop-acks needs a count 0-1000");
        // Starts from the faults in force and changes one member, so those chosen on the command
        // line stay on.
        ConsoleLink::Faults f = wire.currentFaults();
        f.dropAcks = n;
        wire.setFaults(f);
        return QStringLiteral("ok drop-acks %1").arg(n);
    }
    if (verb == QLatin1String("stall")) {
        const QStringList steps = {QStringLiteral("none"), QStringLiteral("identity"), QStringLiteral("connect"),
                                   QStringLiteral("dump")};
        const int step = words.size() == 2 ? steps.indexOf(words.at(1)) : -1;
        if (step < 0)
            return QStringLiteral("err stall needs none, identity, connect or dump");
        ConsoleModel::Options o = console.options();
        // This list begins with "none" and is therefore counted from StallNone, while the
        // command-line list begins with "identity" and is counted from StallIdentity. A new step
        // has to be added to both lists in enum order.
        o.stall = ConsoleModel::Stall(ConsoleModel::StallNone + step);
        console.setOptions(o);
        return QStringLiteral("ok stall %1").arg(steps.at(step));
    }
    if (verb == QLatin1String("hold")) {
        // The position in the list is the answer: 0 for off, 1 for on, and -1 for another word or
        // a wrong number of words.
        const int on = words.size() == 2 ? QStringList{QStringLiteral("off"), QStringLiteral("on")}.indexOf(words.at(1)) : -1;
        if (on < 0)
            return QStringLiteral("err hold needs on or off");
        holding = on == 1;
        // Turning the hold off sends the kept answers in the order they were made. Doing so when
        // nothing was held sends nothing, and answers of an ended session are already gone, as
        // endSession() clears the list.
        if (!holding) {
            for (const QByteArray& p : held)
                wire.send(p);
            held.clear();
        }
        return QStringLiteral("ok hold %1").arg(words.at(1));
    }
    if (verb == QLatin1String("drop")) {
        if (client) {
            client->abort(); // its disconnected() ends the session
        } else if (wire.isAttached()) {
            // A terminal or serial line has no connection to close, so the session is ended and
            // the same device is attached again for the next one. The device pointer is taken
            // first and stays valid, because endSession() only detaches it. Just one of the two
            // exists, since only one transport can be chosen.
            QIODevice* dev = pty ? static_cast<QIODevice*>(pty) : static_cast<QIODevice*>(serial);
            endSession();
            wire.attach(dev);
        }
        return QStringLiteral("ok");
    }
    // The list ends in a line break, which is cut off so that the answer ends like the single-line
    // ones.
    if (verb == QLatin1String("help"))
        return (QStringLiteral("ok line commands:\n") + lineCommands()).chopped(1);
    if (verb == QLatin1String("quit")) {
        // Only tells the caller to stop; nothing is closed here, so the answer can still be
        // written out.
        if (quit)
            *quit = true;
        return QStringLiteral("ok");
    }
    return QStringLiteral("err unknown command %1").arg(verb);
}

// Sends typed bytes either as a framed payload or unchanged. The length limit applies to the
// framed form only and counts one byte besides the payload, so the longest payload is MaxLength -
// 1. Raw bytes may form anything, including a broken frame.
QString ConsoleEmulator::sendCommand(const QString& hex, bool framed)
{
    QByteArray bytes;
    if (hex.isEmpty() || !parseHex(hex, &bytes))
        return QStringLiteral("err needs hex bytes");
    if (!wire.isAttached())
        return QStringLiteral("err no client");
    if (framed) {
        if (bytes.size() + 1 > ConsoleFraming::MaxLength)
            return QStringLiteral("err payload too long");
        wire.send(bytes);
    } else {
        wire.writeRaw(bytes);
    }
    return QStringLiteral("ok");
}

// Lets the model treat the payload as its own change and sends what it answers. An empty answer
// alone does not tell a refusal from a silent success, so the error counters are compared before
// and after the call.
QString ConsoleEmulator::consoleCommand(const QString& hex)
{
    QByteArray bytes;
    if (hex.isEmpty() || !parseHex(hex, &bytes))
        return QStringLiteral("err needs hex bytes");
    if (!wire.isAttached())
        return QStringLiteral("err no client");
    if (bytes.size() + 1 > ConsoleFraming::MaxLength)
        return QStringLiteral("err payload too long");
    // Applied under the console's own rules; what it answers is what it sends.
    const ConsoleModel::Counters before = console.counters();
    QList<QByteArray> out = console.handle(bytes, false);
    const ConsoleModel::Counters after = console.counters();
    if (after.wrongLength != before.wrongLength || after.invalid != before.invalid || after.offline != before.offline)
        return QStringLiteral("err refused by the console");
    // The payload was accepted without an answer, so it is itself the message that tells the PC
    // about the change. This also gives out.first() below something to return.
    if (out.isEmpty())
        out << bytes;
    for (const QByteArray& p : out)
        wire.send(p);
    // The payload may have changed whether the model wants status reports, just as a received one
    // can.
    updateStatusTimer();
    // If there are several messages, all have been sent but only the first is shown in the answer.
    return QStringLiteral("ok %1").arg(QString::fromLatin1(out.first().toHex()));
}

QString ConsoleEmulator::sendPayload(const QByteArray& p)
{
    if (!wire.isAttached())
        return QStringLiteral("err no client");
    wire.send(p);
    return QStringLiteral("ok %1").arg(QString::fromLatin1(p.toHex()));
}

// Needs a code, a channel, an index and at least one value. The words become numbers in that
// order, and everything from the fourth on is passed to makeEcho() as the value list. The wide
// limit of 0xffff only covers what any field could hold; makeEcho() applies the narrower limits of
// each code.
QString ConsoleEmulator::echoCommand(const QStringList& words)
{
    if (words.size() < 4)
        return QStringLiteral("err echo <code> <channel> <index> <value>...");
    QList<int> numbers;
    for (const QString& w : words) {
        // The dash counts only from the fourth word on. "0x09 3 1 - - 1000" becomes 9, 3, 1, Keep,
        // Keep, 1000, while a dash in place of the channel is refused as a bad number.
        int v = 0;
        // "-" for a value: the console keeps its own.
        if (numbers.size() >= 3 && w == QLatin1String("-"))
            v = ConsoleModel::Keep;
        else if (!parseInt(w, 0, 0xffff, &v))
            return QStringLiteral("err bad number %1").arg(w);
        numbers << v;
    }
    QString why;
    // A non-empty result means the change is already applied. The client was checked in command()
    // before this call, so the message is sent and the two sides stay alike.
    const QByteArray p = console.makeEcho(numbers.at(0), numbers.at(1), numbers.at(2), numbers.mid(3), &why);
    if (p.isEmpty())
        return QStringLiteral("err %1").arg(why);
    return sendPayload(p);
}

// Each arg() call fills the lowest marker left, so the calls must follow the order of the text. A
// new counter needs its marker and its call at the same position. Most values are running totals,
// but pending, client, pc-link and linked show the state at this moment.
QString ConsoleEmulator::statsText() const
{
    const ConsoleLink::Stats s = wire.stats();
    const ConsoleModel::Counters c = console.counters();
    return QStringLiteral("frames=%1 bad=%2 repeats=%3 acks-in=%4 acks-sent=%5 acks-dropped=%6 "
                          "sent=%7 resends=%8 given-up=%9 pending=%10 overflows=%11 client=%12 "
                          "wrong-length=%13 offline=%14 invalid=%15 pc-link=%16 linked=%17")
        .arg(s.framesIn)
        .arg(s.badFrames)
        .arg(s.repeats)
        .arg(s.acksIn)
        .arg(s.acksSent)
        .arg(s.acksDropped)
        .arg(s.framesOut)
        .arg(s.resends)
        .arg(s.giveUps)
        .arg(wire.pending())
        .arg(s.overflows)
        .arg(wire.isAttached() ? 1 : 0)
        .arg(c.wrongLength)
        .arg(c.offline)
        .arg(c.invalid)
        .arg(console.pcLinkType())
        .arg(console.linkUp() ? 1 : 0);
}
