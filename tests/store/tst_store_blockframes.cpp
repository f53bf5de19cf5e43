// Block frames (compressor, EQ band) against the console's answers, through
// the builder and the echo store: a change made on the console amid the
// echoes of frames built before it stays in the record, and the block goes
// once more when the last of those is in.

#include "alldata.h"
#include "blockframes.h"
#include "echoes.h"
#include "fieldhold.h"

#include <QtTest>

namespace {

InputChannelData& ch3() { return AllData::inputData[2]; }
InputChannelData& ch4() { return AllData::inputData[3]; }

// The field the operator steps and its sibling the console changes.
qint32& stepped(int type) { return type == 8 ? ch3().compThreshold : ch3().eqGain[1]; }
qint32& sibling(InputChannelData& r, int type) { return type == 8 ? r.compRatio : r.eqFreq[1]; }

QByteArray payloadOf(const QByteArray& frame)
{
    return frame.mid(Wire::PayloadOffset, frame.size() - Wire::PayloadOffset - 1);
}

} // namespace

class TestStoreBlockFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
};

void TestStoreBlockFrames::init()
{
    AllData::loadDefaults();
    ch3().compThreshold = 10;
    ch3().compRatio = 2;
    ch3().compAttack = 3;
    ch3().compRelease = 4;
    ch3().eqGain[1] = 120;
    ch3().eqQ[1] = 10;
    ch3().eqFreq[1] = 1000;
    ch4() = ch3();
    ch3().linkPartner = ch4().linkPartner = AllData::NoPartner;
    FieldHold::linkOpened();
    BlockFrames::ofTables().reset();
}

void TestStoreBlockFrames::cleanup()
{
    FieldHold::linkClosed();
    BlockFrames::ofTables().reset();
}

void TestStoreBlockFrames::answers_data()
{
    QTest::addColumn<int>("type"); // 8 CH3's compressor, 4 its EQ band 2
    // "step V": the operator steps the field to V and a frame is built;
    // "steps A B": steps A to B; "stepsib V": the operator steps the sibling;
    // "lstep V": steps it on both channels of the linked pair;
    // "echo N": the console echoes frame N; "console HEX": its own change;
    // "ack N C": frame N acknowledged after C transmissions;
    // "merged N": the link reports frame N replaced by a newer one in its queue;
    // "resent": the block goes once more as the record holds it (a frame built);
    // "link": CH3 and CH4 linked; "link2": CH2 and CH3 linked; "unlink";
    // "unlinked": the console unlinks CH3 and CH4 (CH4 takes CH3's record);
    // messages of the console that write the block: "reset" (EQ reset of CH3),
    // "copy" (CH6 copied onto CH3), "wrote V" (a recall or dump: the sibling V);
    // "close", "open": the link; checks: "outstanding N" (frames awaited),
    // "is FIELD V" (threshold, ratio, attack, gain, q, freq; ch4ratio...);
    // "packs4 V": CH4's block, as it goes out now, packs the stepped field V.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("siblingValue");
    QTest::addColumn<int>("steppedValue");
    // The blocks sent once more: "answer number:type/channel/index".
    QTest::addColumn<QString>("resends");

    QTest::newRow("a frame merged into a newer one is never echoed")
        << 8 << "step 11; step 12; step 13; console 0b020a090304; echo 1; echo 3" << 9 << 13 << "6:8/2/-1";
    QTest::newRow("a frame built after the change packs it")
        << 8 << "step 11; step 12; console 0b020a090304; step 13; echo 1; echo 2; echo 3" << 9 << 13 << "";
    QTest::newRow("the console changes the operator's field only")
        << 8 << "step 11; step 12; console 0b0214020304; echo 1; echo 2" << 2 << 12 << "";
    QTest::newRow("the console changes it once more")
        << 8 << "step 11; step 12; console 0b020a090304; console 0b020a070304; echo 1; echo 2" << 7 << 12
        << "6:8/2/-1";
    QTest::newRow("no frame on its way") << 8 << "step 11; echo 1; console 0b020b090304" << 9 << 11 << "";
    QTest::newRow("the partner's change, linked") << 8 << "link; step 11; console 0b030a090304; echo 1" << 9 << 11
                                                  << "4:8/2/-1";
    QTest::newRow("EQ band, the console's frequency")
        << 4 << "step 125; step 130; console 090201780a02bc; echo 1; echo 2" << 700 << 130 << "5:4/2/1";
    // Back and forth: the echo of the last frame equals a frame merged away.
    QTest::newRow("step 12; step 13; step 12; step 13; console change of the ratio to 9; echo of the first; "
                  "echo of the merged last")
        << 8 << "step 12; step 13; step 12; merged 2; step 13; merged 3; console 0b020c090304; echo 1; echo 4" << 9
        << 13 << "9:8/2/-1";
    QTest::newRow("unlinked before the echo of a frame built linked")
        << 8 << "link2; step 11; console 0b010a090304; unlink; echo 1" << 9 << 11 << "5:8/2/-1";

    // The link sends a frame again when its acknowledgement is lost or late;
    // the console applies and echoes each transmission.
    QTest::newRow("sent twice, the console's change between the two echoes")
        << 8 << "step 11; echo 1; console 0b020b090304; ack 1 2; echo 1" << 9 << 11 << "5:8/2/-1";
    QTest::newRow("sent twice, acknowledged after both echoes")
        << 8 << "step 11; echo 1; console 0b020b090304; echo 1; ack 1 2; outstanding 0" << 9 << 11 << "4:8/2/-1";
    // The second application puts the old ratio back on the console: its next
    // report carries that, and only the attack is the console's change.
    QTest::newRow("sent twice, the console's change between, then another change")
        << 8 << "step 11; echo 1; console 0b020b090304; ack 1 2; echo 1; resent; console 0b020b020704; ack 2 1;"
                "echo 2; resent; ack 3 1; echo 3; is attack 7"
        << 9 << 11 << "5:8/2/-1 9:8/2/-1";
    QTest::newRow("sent twice, echoed twice before it is acknowledged, then another change")
        << 8 << "step 11; echo 1; console 0b020b090304; echo 1; resent; console 0b020b020704; ack 1 2; ack 2 1;"
                "echo 2; resent; ack 3 1; echo 3; is attack 7"
        << 9 << 11 << "4:8/2/-1 9:8/2/-1";
    // The second echo is the first frame's, not that of a later equal one.
    QTest::newRow("sent twice, a later frame equal to it")
        << 8 << "step 11; step 12; step 11; echo 1; echo 1; ack 1 2; ack 2 1; echo 2; console 0b020b090304; ack 3 1;"
                "echo 3; outstanding 0"
        << 9 << 11 << "11:8/2/-1";
    QTest::newRow("sent twice, a later frame equal to it, the one between merged")
        << 8 << "step 11; step 12; step 11; merged 2; echo 1; echo 1; ack 1 2; console 0b020b090304; ack 3 1; echo 3;"
                "outstanding 0"
        << 9 << 11 << "10:8/2/-1";
    QTest::newRow("sent once, the echo of a later equal frame taken for its second")
        << 8 << "step 11; step 12; step 11; merged 2; echo 1; echo 3; ack 1 1; ack 3 1; outstanding 0" << 2 << 11
        << "";
    QTest::newRow("sent once and acknowledged: a later change of the console needs no resend")
        << 8 << "step 11; ack 1 1; echo 1; outstanding 0; console 0b020b090304; is ratio 9" << 9 << 11 << "";
    // Console messages other than the block's own that write it.
    QTest::newRow("EQ reset of the channel while its band frames are out")
        << 4 << "step 125; step 130; reset; echo 1; echo 2; is q 6" << 155 << 130 << "5:4/2/1";
    QTest::newRow("a copy onto the channel while its frames are out")
        << 8 << "step 11; step 12; copy; echo 1; echo 2; is attack 30" << 7 << 12 << "5:8/2/-1";
    QTest::newRow("a recall or dump while the frames are out")
        << 8 << "step 11; step 12; wrote 9; echo 1; echo 2" << 9 << 12 << "5:8/2/-1";
    // The second report carries the old ratio a stale frame put back.
    QTest::newRow("two quick changes of the console, compressor")
        << 8 << "step 11; step 12; step 13; echo 1; console 0b020b090304; echo 2; console 0b020c020704; echo 3;"
                "is attack 7"
        << 9 << 13 << "8:8/2/-1";
    // The console acknowledges as it applies and echoes late: its second
    // report comes before the echo of the stale frame it follows.
    QTest::newRow("two quick changes of the console, echoes late")
        << 8 << "step 11; step 12; step 13; ack 1 1; echo 1; console 0b020b090304; ack 2 1; console 0b020c020704;"
                "echo 2; ack 3 1; echo 3; is attack 7"
        << 9 << 13 << "11:8/2/-1";
    QTest::newRow("two quick changes of the console, EQ band")
        << 4 << "step 125; step 130; step 135; echo 1; console 0902017d0a02bc; echo 2; console 090201821403e8;"
                "echo 3; is q 20"
        << 700 << 135 << "8:4/2/1";
    // The operator stepped the ratio and its echo is in; the console's change
    // of it comes inside its hold, while threshold frames are out.
    QTest::newRow("the console's change of a field just left, after its echo")
        << 8 << "stepsib 5; echo 1; step 11; console 0b020a090304; echo 2" << 9 << 11 << "5:8/2/-1";
    QTest::newRow("the console's change of a field just left, before its echo")
        << 8 << "stepsib 5; step 11; console 0b020a090304; echo 1; echo 2" << 5 << 11 << "";
    QTest::newRow("the console unlinks mid-burst: CH4 takes and sends what the console held")
        << 8 << "link; step 11; step 12; ack 1 1; unlinked; ack 2 1; echo 1; echo 2; is ch4threshold 11; is ch4ratio 2"
        << 2 << 12 << "5:8/3/-1";
    QTest::newRow("the console unlinks mid-burst stepped on both: CH4 sends what the console held")
        << 8 << "link; lstep 11; lstep 12; ack 1 1; unlinked; packs4 11; ack 2 1; echo 1; echo 2; is ch4threshold 11"
        << 2 << 12 << "5:8/3/-1";
    QTest::newRow("after an unlink, the partner's own block equal to a frame on the line")
        << 8 << "link; step 11; unlink; console 0b030b020304; console 0b020a090304; echo 1; is ch4threshold 11"
        << 9 << 11 << "6:8/2/-1";
    QTest::newRow("merged after an unlink, built linked")
        << 8 << "link2; step 11; step 12; unlink; merged 1; console 0b020a090304; echo 2" << 9 << 12
        << "7:8/2/-1";
    QTest::newRow("frames on the line go with the link")
        << 8 << "step 11; step 12; close; outstanding 0; step 13; outstanding 0; open; step 14; outstanding 1" << 2
        << 14 << "";
    QTest::newRow("at most 64 frames out") << 8 << "steps 11 90; outstanding 64; echo 70; outstanding 11" << 2 << 80
                                            << "";
}

void TestStoreBlockFrames::answers()
{
    QFETCH(int, type);
    QFETCH(QString, script);
    QFETCH(int, siblingValue);
    QFETCH(int, steppedValue);
    QFETCH(QString, resends);

    QList<QByteArray> frames;
    QStringList sent;
    const auto build = [&frames, type] {
        const QByteArray frame = AllData::buildCommand(type, 2, type == 4 ? 1 : -1);
        QVERIFY(!frame.isEmpty());
        frames << frame;
    };
    const QHash<QString, qint32*> checked{
        {"threshold", &ch3().compThreshold}, {"ratio", &ch3().compRatio}, {"attack", &ch3().compAttack},
        {"gain", &ch3().eqGain[1]}, {"q", &ch3().eqQ[1]}, {"freq", &ch3().eqFreq[1]},
        {"ch4threshold", &ch4().compThreshold}, {"ch4ratio", &ch4().compRatio}};
    BlockFrames& blockFrames = BlockFrames::ofTables();
    const QStringList steps = script.split(QLatin1Char(';'));
    for (int n = 0; n < steps.size(); ++n) {
        const QStringList words = steps.at(n).simplified().split(QLatin1Char(' '));
        const QString& verb = words.first();
        if (verb == QLatin1String("link")) {
            ch3().linkPartner = 3;
            ch4().linkPartner = 2;
        } else if (verb == QLatin1String("link2")) {
            ch3().linkPartner = 1;
            AllData::inputData[1].linkPartner = 2;
        } else if (verb == QLatin1String("unlink")) {
            for (int c = 1; c < 4; ++c)
                AllData::inputData[c].linkPartner = AllData::NoPartner;
        } else if (verb == QLatin1String("unlinked")) {
            ch3().linkPartner = ch4().linkPartner = AllData::NoPartner;
            const InputChannelData saved = ch4();
            ch4() = ch3();
            ch4().delay = saved.delay;
            ch4().pan = saved.pan;
            blockFrames.unlinked(2, 3);
        } else if (verb == QLatin1String("step") || verb == QLatin1String("stepsib")) {
            qint32& field = verb == QLatin1String("step") ? stepped(type) : sibling(ch3(), type);
            const int v = words.at(1).toInt();
            FieldHold::step(FieldHold::Key(field), v);
            field = v;
            build();
        } else if (verb == QLatin1String("lstep")) {
            const int v = words.at(1).toInt();
            FieldHold::stepLinked(FieldHold::Key(stepped(type)), v);
            stepped(type) = v;
            if (AllData::linkPartnerOf(2) == 3)
                ch4().compThreshold = v;
            build();
        } else if (verb == QLatin1String("packs4")) {
            const QByteArray p = payloadOf(AllData::buildCommand(type, 3, -1));
            QVERIFY2(p.size() > 2 && quint8(p.at(2)) == words.at(1).toInt(), qPrintable(p.toHex()));
        } else if (verb == QLatin1String("steps")) {
            for (int v = words.at(1).toInt(); v <= words.at(2).toInt(); ++v) {
                FieldHold::step(FieldHold::Key(stepped(type)), v);
                stepped(type) = v;
                build();
            }
        } else if (verb == QLatin1String("resent")) {
            build();
        } else if (verb == QLatin1String("merged")) {
            blockFrames.replaced(frames.at(words.at(1).toInt() - 1));
        } else if (verb == QLatin1String("ack")) {
            blockFrames.acknowledged(frames.at(words.at(1).toInt() - 1), words.at(2).toInt());
        } else if (verb == QLatin1String("reset") || verb == QLatin1String("copy") || verb == QLatin1String("wrote")) {
            if (verb == QLatin1String("reset")) {
                QVERIFY(AllData::resetEq(2));
            } else if (verb == QLatin1String("copy")) {
                InputChannelData& ch6 = AllData::inputData[5];
                ch6 = ch3();
                ch6.linkPartner = AllData::NoPartner;
                ch6.compThreshold = 40;
                ch6.compRatio = 7;
                ch6.compAttack = 30;
                QVERIFY(AllData::copyInputRecord(5, 2));
            } else {
                sibling(ch3(), type) = words.at(1).toInt();
            }
            blockFrames.consoleWrote();
        } else if (verb == QLatin1String("close")) {
            FieldHold::linkClosed();
            blockFrames.reset();
        } else if (verb == QLatin1String("open")) {
            FieldHold::linkOpened();
            blockFrames.reset();
        } else if (verb == QLatin1String("outstanding")) {
            QVERIFY2(blockFrames.outstanding() == words.at(1).toInt(),
                     qPrintable(steps.at(n) + " / " + QString::number(blockFrames.outstanding())));
        } else if (verb == QLatin1String("is")) {
            QVERIFY2(checked.contains(words.at(1)), qPrintable(steps.at(n)));
            const int v = *checked.value(words.at(1));
            QVERIFY2(v == words.at(2).toInt(), qPrintable(steps.at(n) + " / " + QString::number(v)));
        } else {
            const QByteArray p = verb == QLatin1String("echo") ? payloadOf(frames.at(words.at(1).toInt() - 1))
                                                                : QByteArray::fromHex(words.at(1).toLatin1());
            QVERIFY(echoes::parameterEcho(p).has_value());
        }
        for (const BlockFrames::Resend& r : blockFrames.takeResends())
            sent << QStringLiteral("%1:%2/%3/%4").arg(n + 1).arg(r.type).arg(r.channel).arg(r.index);
    }
    QCOMPARE(sibling(ch3(), type), siblingValue);
    QCOMPARE(stepped(type), steppedValue);
    QCOMPARE(sent.join(QLatin1Char(' ')), resends);
    if (AllData::linkPartnerOf(2) == 3)
        QCOMPARE(sibling(ch4(), type), siblingValue);
}

QTEST_GUILESS_MAIN(TestStoreBlockFrames)
#include "tst_store_blockframes.moc"
