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
    BlockFrames::linkOpened();
}

void TestStoreBlockFrames::cleanup()
{
    FieldHold::linkClosed();
    BlockFrames::linkClosed();
}

void TestStoreBlockFrames::answers_data()
{
    QTest::addColumn<int>("type"); // 8 CH3's compressor, 4 its EQ band 2
    // "step V": the operator steps the field to V and a frame is built;
    // "echo N": the console echoes frame N; "console HEX": its own change;
    // "merged N": the link reports frame N replaced by a newer one in its queue;
    // "link": CH3 and CH4 linked; "link2": CH2 and CH3 linked; "unlink".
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
        } else if (verb == QLatin1String("step")) {
            const int v = words.at(1).toInt();
            FieldHold::step(FieldHold::Key(stepped(type)), v);
            stepped(type) = v;
            const QByteArray frame = AllData::buildCommand(type, 2, type == 4 ? 1 : -1);
            QVERIFY(!frame.isEmpty());
            frames << frame;
        } else if (verb == QLatin1String("merged")) {
            BlockFrames::replaced(frames.at(words.at(1).toInt() - 1));
        } else {
            const QByteArray p = verb == QLatin1String("echo") ? payloadOf(frames.at(words.at(1).toInt() - 1))
                                                                : QByteArray::fromHex(words.at(1).toLatin1());
            QVERIFY(echoes::parameterEcho(p).has_value());
            for (const BlockFrames::Resend& r : BlockFrames::takeResends())
                sent << QStringLiteral("%1:%2/%3/%4").arg(n + 1).arg(r.type).arg(r.channel).arg(r.index);
        }
    }
    QCOMPARE(sibling(ch3(), type), siblingValue);
    QCOMPARE(stepped(type), steppedValue);
    QCOMPARE(sent.join(QLatin1Char(' ')), resends);
    if (AllData::linkPartnerOf(2) == 3)
        QCOMPARE(sibling(ch4(), type), siblingValue);
}

QTEST_GUILESS_MAIN(TestStoreBlockFrames)
#include "tst_store_blockframes.moc"
