/*
 * Runs one window-and-emulator rig that the slider tests share, and replaces it only when a test
 * needs other emulator arguments. A new rig is kept once it has started and connected, and then
 * has to settle: link drained, console queue handled, and both sides' dumps in agreement. The
 * helpers that open a chart or send a console change use the current rig, so a successful useRig
 * must come before them.
 */
#include "e2esliders.h"

#include "blocklayout.h"

namespace e2esliders {

void SlidersRig::startRig()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    fxtest::quietStyleWarnings();
    useRig(kSlowEchoes);
}

void SlidersRig::initRig()
{
    const QString f = QString::fromLatin1(QTest::currentTestFunction());
    if (f == QLatin1String("crossings") || f == QLatin1String("pairs") || f == QLatin1String("siblingDuringBurst"))
        useRig(slowLine());
    else if (f != QLatin1String("fieldHolds") && f != QLatin1String("chartHandles")) // their rows name their rig
        useRig(kSlowEchoes);
}

void SlidersRig::useRig(const QStringList& emulatorArgs)
{
    // The null test matters after a failed start: rigArgs still names the earlier rig then, and
    // equal arguments alone would skip the restart.
    if (rig && rigArgs == emulatorArgs)
        return;
    delete rig;
    rig = nullptr;
    auto* started = new e2e::Rig;
    if (!started->start(emulatorArgs) || !started->connectOnline(30000)) {
        delete started;
        QFAIL(qPrintable(QStringLiteral("no rig with %1").arg(emulatorArgs.join(QLatin1Char(' ')))));
    }
    rig = started;
    rigArgs = emulatorArgs;
    QVERIFY(settled("connect"));
}


void SlidersRig::stopRig()
{
    delete rig;
    rig = nullptr;
}

bool SlidersRig::settled(const char* step)
{
    if (!e2e::linkDrained() || !e2e::consoleQueueHandled(rig->emulator)) {
        qWarning("%s: frames or echoes still on their way", step);
        return false;
    }
    QString why;
    if (!e2e::dumpsAgree(rig->emulator, &why, 8000)) {
        QStringList last;
        const QList<QByteArray> frames = rig->tap->framesFromPc();
        // Starts at the sixth frame from the end, or at 0 when there are fewer: 10 frames give 4
        // to 9, 4 frames give 0 to 3.
        for (int i = qMax(0, frames.size() - 6); i < frames.size(); ++i)
            last << QString::fromLatin1(frames.at(i).toHex(' '));
        qWarning("%s: %s; the editor's last frames: %s", step, qPrintable(why), qPrintable(last.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

Chartview* SlidersRig::openChart(int channel)
{
    enter(rig->window, channel);
    auto* chart = rig->window->findChild<Chartview*>();
    return chart && chart->isVisible() && settled("opened") ? chart : nullptr;
}

namespace {

// The console's own message of a field it changed to v (the record holds v
// meanwhile), written here and not by the editor's builder, which would count
// it among the editor's frames.
QByteArray consolePayloadOf(int type, int channel, int index, int v)
{
    // Block payloads ignore v and read their fields from the record, so the caller must have
    // stored the new value there first.
    if (const BlockLayout::Kind* kind = BlockLayout::ofType(type))
        return BlockLayout::payloadOf(*kind, channel, kind->banded ? index : 0,
                                      [](FieldHold::Key k) { return k.read(); });
    QByteArray p;
    const auto add = [&p](int b) { p.append(char(b & 0xFF)); };
    switch (type) {
    case 3: add(int(DeviceCommand::Fader)); break;
    case 11: add(int(DeviceCommand::HpfFreq)); break;
    case 16: add(int(DeviceCommand::Gain)); break;
    case 19: add(int(DeviceCommand::Delay)); break;
    case 21: add(int(DeviceCommand::Pan)); break;
    case 28: add(int(DeviceCommand::AuxSendLevel)); break;
    case 35: add(int(DeviceCommand::FootSwitch)); break;
    default: return QByteArray();
    }
    add(channel);
    if (type == 19 || type == 28)
        add(index);
    // The one value sent as two bytes, high byte first: 300 goes out as 01 2C, since add keeps
    // just the low eight bits.
    if (type == 11)
        add(v >> 8);
    add(v);
    return p;
}

} // namespace

bool SlidersRig::consoleSets(const Family& f, int channel, int v)
{
    return consoleSets(f.get, f.set, f.type, f.frameChannel(channel), f.index, channel, v);
}

bool SlidersRig::consoleSets(const std::function<int(int)>& get, const std::function<void(int, int)>& set, int type,
                             int frameChannel, int index, int channel, int v)
{
    // The record holds the new value only while the payload is built; kept is put back before the
    // emulator gets the command.
    const int kept = get(channel);
    set(channel, v);
    // Reads the value back instead of passing v, because a setter may narrow it to the field's
    // type.
    const QByteArray payload = consolePayloadOf(type, frameChannel, index, get(channel));
    set(channel, kept);
    // A type without a payload gives false and sends nothing.
    return !payload.isEmpty() && rig->emulator.command(QStringLiteral("console ") + QString::fromLatin1(payload.toHex()));
}

QSlider* SlidersRig::open(const Family& f, int channel)
{
    QSlider* s = f.slider(rig->window, channel);
    if (s)
        s->setFocus(Qt::OtherFocusReason);
    return s;
}

} // namespace e2esliders
