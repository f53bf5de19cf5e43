// The editor connected to the console emulator for minutes: status reports at
// the emulator's rate, random console-side changes and random edits made as a
// control makes them (table first, then AllData::buildCommand). Afterwards the
// console's records, read back in its dump layout and as a fresh dump, must be
// what the editor holds: nothing lost, nothing reordered.

#include "alldata.h"
#include "testtime.h"
#include "communicationexecute.h"
#include "e2esupport.h"
#include "mainwindow.h"
#include "tablesnapshot.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

const quint32 kDefaultSeed = 26021;

int soakSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("ORVEK_SOAK_SECONDS", &ok);
    return ok && s > 0 ? s : ORVEK_SOAK_SECONDS;
}

// Debug lines of the store are dropped while the editor's dump is written.
bool quietDebug = false;
QtMessageHandler previousHandler = nullptr;
void filterDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg && quietDebug)
        return;
    previousHandler(type, context, text);
}

// The editor's tables in the console's dump layout.
QByteArray editorDump()
{
    quietDebug = true;
    const QByteArray dump = e2e::editorDump();
    quietDebug = false;
    return dump;
}

// Every table with the meter readings left out: they change with each status report.
TableSnapshot tables()
{
    qint32 levels[AllData::InputCount + AllData::FxCount + AllData::OutputCount][2];
    int k = 0;
    const auto zero = [&](auto& r) {
        levels[k][0] = r.levelL;
        levels[k][1] = r.levelR;
        r.levelL = r.levelR = 0;
        ++k;
    };
    for (auto& r : AllData::inputData) zero(r);
    for (auto& r : AllData::fxData) zero(r);
    for (auto& r : AllData::outputData) zero(r);
    const TableSnapshot s = TableSnapshot::take();
    k = 0;
    const auto restore = [&](auto& r) {
        r.levelL = levels[k][0];
        r.levelR = levels[k][1];
        ++k;
    };
    for (auto& r : AllData::inputData) restore(r);
    for (auto& r : AllData::fxData) restore(r);
    for (auto& r : AllData::outputData) restore(r);
    return s;
}

// Applies f to the record of an input, effect engine or output channel.
template <typename F>
void onChannel(int ch, F f)
{
    if (ch < AllData::FirstFx)
        f(AllData::inputData[ch]);
    else if (ch < AllData::FirstOutput)
        f(AllData::fxData[ch - AllData::FirstFx]);
    else
        f(AllData::outputData[ch - AllData::FirstOutput]);
}

QVector<int> channels(int from, int to)
{
    QVector<int> v;
    for (int c = from; c <= to; ++c)
        v << c;
    return v;
}

// One kind of edit: the command type, the channels it applies to, how many
// index values it takes there (0: none) and the table write it stands for.
struct EditKind
{
    int type;
    QVector<int> channels;
    std::function<int(int)> indices;
    std::function<void(int ch, int index, QRandomGenerator& g)> write;
};

int onOff(QRandomGenerator& g) { return g.bounded(2) ? 127 : 0; }
int freq(QRandomGenerator& g) { return 20 + int(g.bounded(19981)); }
int byteValue(QRandomGenerator& g, int range = 128) { return int(g.bounded(range)); }

QList<EditKind> editKinds()
{
    const QVector<int> all = channels(0, 21);
    const QVector<int> inputs = channels(0, 14);
    const QVector<int> inputsAndFx = channels(0, 16);
    const QVector<int> inputsAndOutputs = inputs + channels(17, 21);
    const QVector<int> dcas = channels(37, 42);
    const auto none = [](int) { return 0; };
    const auto bands = [](int ch) { return ch >= AllData::FirstOutput ? 15 : 5; };
    return {
        {3, all, none, [](int ch, int, QRandomGenerator& g) { const int v = byteValue(g, 256); onChannel(ch, [v](auto& r) { r.fader = v; }); }},
        {1, all, none, [](int ch, int, QRandomGenerator& g) { const int v = onOff(g); onChannel(ch, [v](auto& r) { r.mute = v; }); }},
        {2, all, none, [](int ch, int, QRandomGenerator& g) { const int v = onOff(g); onChannel(ch, [v](auto& r) { r.pfl = v; }); }},
        {4, all, bands, [](int ch, int b, QRandomGenerator& g) {
             const int gain = byteValue(g, 241), q = 1 + byteValue(g, 100), f = freq(g);
             onChannel(ch, [=](auto& r) { r.eqGain[b] = gain; r.eqQ[b] = q; r.eqFreq[b] = f; });
         }},
        {5, all, none, [](int ch, int, QRandomGenerator& g) { const int v = onOff(g); onChannel(ch, [v](auto& r) { r.eqSwitch = v; }); }},
        {11, all, none, [](int ch, int, QRandomGenerator& g) { const int v = freq(g); onChannel(ch, [v](auto& r) { r.hpfFreq = v; }); }},
        {10, all, none, [](int ch, int, QRandomGenerator& g) { const int v = freq(g); onChannel(ch, [v](auto& r) { r.lpfFreq = v; }); }},
        {14, all, none, [](int ch, int, QRandomGenerator& g) { const int v = byteValue(g, 10); onChannel(ch, [v](auto& r) { r.hpfType = v; }); }},
        {12, all, none, [](int ch, int, QRandomGenerator& g) { const int v = byteValue(g, 10); onChannel(ch, [v](auto& r) { r.lpfType = v; }); }},
        {8, inputsAndOutputs, none, [](int ch, int, QRandomGenerator& g) {
             const int t = byteValue(g), ratio = byteValue(g), a = byteValue(g), rl = byteValue(g);
             const auto set = [=](auto& r) { r.compThreshold = t; r.compRatio = ratio; r.compAttack = a; r.compRelease = rl; };
             if (ch < AllData::FirstFx) set(AllData::inputData[ch]); else set(AllData::outputData[ch - AllData::FirstOutput]);
         }},
        {6, inputs, none, [](int ch, int, QRandomGenerator& g) {
             InputChannelData& r = AllData::inputData[ch];
             r.gateThreshold = byteValue(g); r.gateAttack = byteValue(g); r.gateHold = byteValue(g); r.gateRelease = byteValue(g);
         }},
        {16, inputs, none, [](int ch, int, QRandomGenerator& g) { AllData::inputData[ch].gain = byteValue(g); }},
        {23, inputs, none, [](int ch, int, QRandomGenerator& g) { AllData::inputData[ch].phantom = onOff(g); }},
        {21, inputs + QVector<int>{21}, none, [](int ch, int, QRandomGenerator& g) {
             const int v = byteValue(g, 201);
             (ch < AllData::FirstFx ? AllData::inputData[ch].pan : AllData::outputData[4].pan) = v;
         }},
        {31, channels(0, 11), [](int) { return 2; }, [](int ch, int i, QRandomGenerator& g) { AllData::inputData[ch].fxSend[i] = byteValue(g); }},
        {28, inputsAndFx, [](int) { return 4; }, [](int ch, int i, QRandomGenerator& g) {
             const int v = byteValue(g);
             (ch < AllData::FirstFx ? AllData::inputData[ch].auxSendLevel[i] : AllData::fxData[ch - AllData::FirstFx].auxSendLevel[i]) = v;
         }},
        {25, inputsAndFx, none, [](int ch, int, QRandomGenerator& g) {
             const int v = onOff(g);
             (ch < AllData::FirstFx ? AllData::inputData[ch].lowShelf : AllData::fxData[ch - AllData::FirstFx].lowShelf) = v;
         }},
        {3, dcas, none, [](int ch, int, QRandomGenerator& g) { AllData::dcaData[ch - AllData::FirstDca].level = quint8(byteValue(g, 256)); }},
        {1, dcas, none, [](int ch, int, QRandomGenerator& g) { AllData::dcaData[ch - AllData::FirstDca].mute = quint8(onOff(g)); }},
        {4, {35, 36}, [](int) { return 6; }, [](int ch, int b, QRandomGenerator& g) {
             FeedbackUnitData& u = AllData::feedbackData[ch - AllData::FirstFeedback];
             u.gain[b] = byteValue(g, 241); u.q[b] = 1 + byteValue(g, 100); u.freq[b] = freq(g);
         }},
        {53, channels(0, 5), [](int) { return 22; }, [](int group, int i, QRandomGenerator& g) {
             // As the group dialog does it: a linked input's partner follows, one frame is sent.
             const quint8 v = quint8(onOff(g));
             AllData::dcaData[group].member[i] = v;
             const int partner = i < 12 ? AllData::inputData[i].linkPartner : 100;
             if (partner >= 0 && partner < 12 && partner != i)
                 AllData::dcaData[group].member[partner] = v;
         }},
        {47, {35, 36}, [](int) { return 7; }, [](int ch, int i, QRandomGenerator& g) { AllData::feedbackData[ch - AllData::FirstFeedback].bandSwitch[i] = onOff(g); }},
    };
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private slots:
    void initTestCase();
    void soak();

    // After the window has dispatched each message from the console.
    void afterDispatch(QByteArray payload);

private:
    void send(int type, int channel, int index = -1, int value = -1);
    void randomEdit();
    QString emulatorStats();
    bool drained();

    QRandomGenerator rng;
    QList<EditKind> kinds;
    e2e::Rig* rig = nullptr;
    int edits = 0;
    int frames = 0;

    // What the editor's tables went through after each console message.
    bool recording = false;
    QList<QByteArray> history;
    TableSnapshot latest;
    bool dumpStarted = false;
    bool dumpEnded = false;
    TableSnapshot beforeDump;
    TableSnapshot afterDump;
};

void SoakTest::initTestCase()
{
    previousHandler = qInstallMessageHandler(filterDebug);
    kinds = editKinds();
}

void SoakTest::send(int type, int channel, int index, int value)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, value);
    const QByteArray check = AllData::getCheck();
    QVERIFY2(!frame.isEmpty(), qPrintable(QStringLiteral("type %1 channel %2 built nothing").arg(type).arg(channel)));
    emit CommunicationWrite(check, frame);
    ++frames;
}

void SoakTest::randomEdit()
{
    const EditKind& kind = kinds.at(int(rng.bounded(kinds.size())));
    const int ch = kind.channels.at(int(rng.bounded(kind.channels.size())));
    // A stereo-linked input takes its partner along in the editors; left out
    // here. A DCA member edit names the group, not a channel.
    if (kind.type != 53 && AllData::linkPartnerOf(ch) >= 0)
        return;
    const int n = kind.indices(ch);
    const int index = n > 0 ? int(rng.bounded(n)) : -1;
    // Now and then a drag: many values of one parameter at once, for coalescing.
    const int repeats = rng.bounded(10) == 0 ? 10 + int(rng.bounded(30)) : 1;
    for (int i = 0; i < repeats; ++i) {
        kind.write(ch, index < 0 ? 0 : index, rng);
        send(kind.type, ch, index);
    }
    ++edits;
}

void SoakTest::afterDispatch(QByteArray p)
{
    if (!recording)
        return;
    const int c = p.size() > 0 ? quint8(p.at(0)) : -1;
    const int block = p.size() > 1 ? quint8(p.at(1)) : -1;
    const bool dataBlock = c == 0xF2 && block != 0xF5;
    if (c == 0xF2 && block == 0xF5)
        return;
    if (dataBlock && !dumpStarted) {
        dumpStarted = true;
        beforeDump = latest;
    }
    if (dataBlock && block == 0x00 && !dumpEnded) {
        dumpEnded = true;
        afterDump = tables();
    }
    const QByteArray image = editorDump();
    if (history.isEmpty() || history.last() != image)
        history.append(image);
    latest = tables();
}

QString SoakTest::emulatorStats()
{
    if (!rig->emulator.command(QStringLiteral("stats"), QStringLiteral("ok frames=")))
        return QString();
    const QStringList lines = rig->emulator.output().split(QLatin1Char('\n'));
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).startsWith(QLatin1String("ok frames=")))
            return lines.at(i).mid(3).trimmed();
    return QString();
}

// The editor's frames are all acknowledged and the console's queue is short.
bool SoakTest::drained()
{
    const qint64 quietSince = e2e::now() - testtime::quiet(1500);
    for (const e2e::WireEvent& e : rig->tap->fromPc()) {
        const int c = e.payload.isEmpty() ? -1 : quint8(e.payload.at(0));
        if (!e.ack && e.at > quietSince && c != 0xFA && c != 0xF5)
            return false;
    }
    const QString stats = emulatorStats();
    const int at = stats.indexOf(QLatin1String("pending="));
    return at >= 0 && stats.mid(at + 8).section(QLatin1Char(' '), 0, 0).toInt() <= 1;
}

void SoakTest::soak()
{
    // A fixed seed unless ORVEK_SOAK_SEED names one ("random": a new one this run);
    // the seed is printed, so a failure can be repeated.
    const QByteArray given = qgetenv("ORVEK_SOAK_SEED").trimmed();
    bool ok = false;
    quint32 seed = given.toUInt(&ok);
    if (given == "random")
        seed = quint32(QDateTime::currentMSecsSinceEpoch() % 1000000007);
    else if (!ok)
        seed = kDefaultSeed;
    rng.seed(seed);
    qInfo("seed %u (ORVEK_SOAK_SEED), %d s (ORVEK_SOAK_SECONDS)", seed, soakSeconds());

    e2e::Rig r;
    rig = &r;
    // A console in a random state, changing a parameter itself every 400 ms.
    QVERIFY(r.start({QStringLiteral("--random-state"), QString::number(seed % 1000),
                     QStringLiteral("--random-echo"), QStringLiteral("400"),
                     QStringLiteral("--seed"), QString::number(seed % 7919)}));
    auto* link = communication::CommunicationExecute::getInstance();
    QVERIFY(connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(onWrite(QByteArray,QByteArray))));
    QVERIFY(connect(link, SIGNAL(response(QByteArray)), this, SLOT(afterDispatch(QByteArray))));
    QVERIFY(r.connectOnline());
    const int boxesAtStart = r.boxes->boxes.size();

    // Edits at about four a second, while status reports and console changes come in.
    QElapsedTimer clock;
    clock.start();
    qint64 nextEdit = 0;
    while (clock.elapsed() < soakSeconds() * 1000LL) {
        if (clock.elapsed() >= nextEdit) {
            randomEdit();
            nextEdit = clock.elapsed() + 100 + int(rng.bounded(300));
        }
        QTest::qWait(10);
        QVERIFY2(r.online(), "the editor dropped the link");
        QVERIFY2(r.boxes->boxes.size() == boxesAtStart, qPrintable(r.boxes->texts().join(QLatin1String(", "))));
    }
    QVERIFY2(QTest::qWaitFor([this] { return drained(); }, testtime::ceiling(60000)), "the link did not drain");

    // The console's records as a state image: the editor's tables must have
    // passed through exactly that state.
    history = {editorDump()};
    recording = true;
    const QByteArray console = r.emulator.dump();
    QCOMPARE(console.size(), int(AllData::StateDumpSizeExtra));
    // The console's changes made before the dump may still be on their way.
    if (!QTest::qWaitFor([&] { return history.contains(console); }, testtime::ceiling(10000))) {
        // Report against the editor state closest to the console's.
        const auto differing = [&console](const QByteArray& editor) {
            QList<int> at;
            for (int i = 0; i < console.size(); ++i)
                if (editor.at(i) != console.at(i))
                    at << i;
            return at;
        };
        QList<int> best = differing(history.first());
        QByteArray closest = history.first();
        for (const QByteArray& h : history) {
            const QList<int> d = differing(h);
            if (d.size() < best.size()) {
                best = d;
                closest = h;
            }
        }
        QStringList diff;
        for (int i : best.mid(0, 20))
            diff << QStringLiteral("%1: %2/%3").arg(i).arg(quint8(closest.at(i))).arg(quint8(console.at(i)));
        QFAIL(qPrintable(QStringLiteral("the editor never held the console's state; offset: editor/console ")
                         + diff.join(QLatin1String(", "))));
    }

    // Every table, through a fresh dump: loading it must change nothing.
    latest = tables();
    send(-1, 242, 255, 0);
    QVERIFY2(QTest::qWaitFor([this] { return dumpEnded; }, testtime::ceiling(20000)), "no dump came");
    QCOMPARE(beforeDump.diff(afterDump), QString());

    const QString stats = emulatorStats();
    qInfo("%d edits in %d frames; console: %s", edits, frames, qPrintable(stats));
    QVERIFY2(stats.contains(QLatin1String("given-up=0 ")), qPrintable(stats));
    QVERIFY(r.online());
    recording = false;
    rig = nullptr;
}

QTEST_MAIN(SoakTest)
#include "tst_soak_link.moc"
