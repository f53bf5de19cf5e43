// Value conversions and display texts, byte for byte.
#include <QtTest>

#include "alldata.h"

using TextFunction = QString (*)(int);
// Lets the function pointer travel through a test data column and QFETCH. It must stand at global
// scope and ahead of the first use of the type in addColumn().
Q_DECLARE_METATYPE(TextFunction)

class TestStoreTexts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once per
    // row. eqGainEveryTenth() has no such partner and runs once.
    void texts_data();
    void texts();
    void effectTables_data();
    void effectTables();
    void eqGain_data();
    void eqGain();
    void eqGainEveryTenth();
};

// The rows sit at the ends of the ranges, on both sides of the points where a rule changes, and
// just outside the range. For the fader, 0 to 35 climbs 2 dB a step (34 is -52.0, 35 is -50.0),
// and 35 to 135 climbs 0.4 dB (134 is -10.4). The row for -1 lies on that second line: -50 - 36 *
// 0.4 = -64.4.
void TestStoreTexts::texts_data()
{
    // The converters share one signature, so a single test body can serve them all.
    QTest::addColumn<TextFunction>("function");
    QTest::addColumn<int>("value");
    // Spacing and sign are part of the expected text: the fader shows "-10.4dB" at 134 but "-10.0
    // dB" at 135, and "+4.8 dB" at 214 but "+5.0dB" at 215.
    QTest::addColumn<QString>("text");

    // Some rules the rows pin down. Gain moves two thirds of a dB per step around 48 and is cut
    // downwards to a tenth: 49 gives 0.6, 47 gives -0.7. Ratio is 100 / (100 - value), so 97 gives
    // 33.33, and 100 becomes INF. Time keeps counting minutes past the hour: 3725 is 62 * 60 + 5,
    // shown as 62:05. Pitch is the value less 64, but 40 and 80 fall outside the range and give
    // "0". Decay answers -1 with its first entry, 18 ms, not with zero.
    struct Row { const char* name; TextFunction f; int v; const char* text; };
    const Row rows[] = {
        {"fader", AllData::faderText, 0, "-120.0dB"},
        {"fader", AllData::faderText, 1, "-118.0dB"},
        {"fader", AllData::faderText, 34, "-52.0dB"},
        {"fader", AllData::faderText, 35, "-50.0dB"},
        {"fader", AllData::faderText, 134, "-10.4dB"},
        {"fader", AllData::faderText, 135, "-10.0 dB"},
        {"fader", AllData::faderText, 159, "-5.2 dB"},
        {"fader", AllData::faderText, 160, "-5.0 dB"},
        {"fader", AllData::faderText, 161, "-4.8 dB"},
        {"fader", AllData::faderText, 189, "-0.2 dB"},
        {"fader", AllData::faderText, 190, "0dB"},
        {"fader", AllData::faderText, 191, "+0.2 dB"},
        {"fader", AllData::faderText, 214, "+4.8 dB"},
        {"fader", AllData::faderText, 215, "+5.0dB"},
        {"fader", AllData::faderText, 250, "+10.0dB"},
        {"fader", AllData::faderText, -1, "-64.4dB"},
        {"gain", AllData::inputGainText, 0, "-32dB"},
        {"gain", AllData::inputGainText, 1, "-31.4dB"},
        {"gain", AllData::inputGainText, 47, "-0.7dB"},
        {"gain", AllData::inputGainText, 48, "0dB"},
        {"gain", AllData::inputGainText, 49, "0.6dB"},
        {"gain", AllData::inputGainText, 50, "1.3dB"},
        {"gain", AllData::inputGainText, 127, "52.6dB"},
        {"threshold", AllData::thresholdText, 0, "-50.0dB"},
        {"threshold", AllData::thresholdText, 49, "-1.0dB"},
        {"threshold", AllData::thresholdText, 50, "0dB"},
        {"threshold", AllData::thresholdText, 60, "+10.0dB"},
        {"ratio", AllData::ratioText, 0, "1.00 : 1"},
        {"ratio", AllData::ratioText, 10, "1.11 : 1"},
        {"ratio", AllData::ratioText, 50, "2.00 : 1"},
        {"ratio", AllData::ratioText, 97, "33.33 : 1"},
        {"ratio", AllData::ratioText, 99, "100.00 : 1"},
        {"ratio", AllData::ratioText, 100, "INF : 1"},
        {"ratio", AllData::ratioText, -1, "INF : 1"},
        {"pan", AllData::panText, 0, "L 100%"},
        {"pan", AllData::panText, 75, "L 25%"},
        {"pan", AllData::panText, 100, "L = R "},
        {"pan", AllData::panText, 200, "R 100%"},
        {"feedback", AllData::feedbackText, 1, "FB1"},
        {"feedback", AllData::feedbackText, 0, "OFF"},
        {"feedback", AllData::feedbackText, -1, ""},
        {"time", AllData::timeText, 0, "00:00"},
        {"time", AllData::timeText, 59, "00:59"},
        {"time", AllData::timeText, 65, "01:05"},
        {"time", AllData::timeText, 599, "09:59"},
        {"time", AllData::timeText, 600, "10:00"},
        {"time", AllData::timeText, 3725, "62:05"},
        {"ms", AllData::msText, 20, "20 ms"},
        {"ms", AllData::msText, 128, "0 ms"},
        {"pitch", AllData::pitchText, 52, "-12"},
        {"pitch", AllData::pitchText, 64, "0"},
        {"pitch", AllData::pitchText, 76, "12"},
        {"pitch", AllData::pitchText, 40, "0"},
        {"pitch", AllData::pitchText, 80, "0"},
        {"freq1200", AllData::freq1200Text, 1, "9.00 Hz"},
        {"freq1200", AllData::freq1200Text, 127, "1200.00 Hz"},
        {"freq1200", AllData::freq1200Text, -1, "0 Hz"},
        {"freq1500", AllData::freq1500Text, 0, "1500 Hz"},
        {"freq1500", AllData::freq1500Text, 1, "1551 Hz"},
        {"freq1500", AllData::freq1500Text, 127, "8000 Hz"},
        {"freq1500", AllData::freq1500Text, 128, "1500 Hz"},
        {"freq8000", AllData::freq8000Text, 1, "62 Hz"},
        {"freq8000", AllData::freq8000Text, 127, "8000 Hz"},
        {"freq8000", AllData::freq8000Text, -1, "0 Hz"},
        {"delay", AllData::delayTimeText, 0, "0.66 ms"},
        {"delay", AllData::delayTimeText, 1, "0.81 ms"},
        {"delay", AllData::delayTimeText, 127, "20.00 ms"},
        {"delay", AllData::delayTimeText, 128, "0 ms"},
        {"percent", AllData::percentText, 1, "0.00 %"},
        {"percent", AllData::percentText, 64, "50.00 %"},
        {"percent", AllData::percentText, 127, "100.00 %"},
        {"percent", AllData::percentText, -1, "0 %"},
        {"percent200", AllData::percent200Text, 64, "100 %"},
        {"percent200", AllData::percent200Text, 127, "200 %"},
        {"percent200", AllData::percent200Text, 128, "0 %"},
        {"decay", AllData::decayTimeText, 0, "18 ms"},
        {"decay", AllData::decayTimeText, 1, "27 ms"},
        {"decay", AllData::decayTimeText, 127, "1200 ms"},
        {"decay", AllData::decayTimeText, -1, "18 ms"},
        {"lfo", AllData::lfoRateText, 0, "0.02 Hz"},
        {"lfo", AllData::lfoRateText, 1, "0.03 Hz"},
        {"lfo", AllData::lfoRateText, 2, "0.05 Hz"},
        {"lfo", AllData::lfoRateText, 64, "0.89 Hz"},
        {"lfo", AllData::lfoRateText, 65, "0.96 Hz"},
        {"lfo", AllData::lfoRateText, 66, "1.04 Hz"},
        {"lfo", AllData::lfoRateText, 126, "5.72 Hz"},
        {"lfo", AllData::lfoRateText, 127, "5.80 Hz"},
        {"lfo", AllData::lfoRateText, 128, "0 Hz"},
        {"lfo", AllData::lfoRateText, -1, "0 Hz"},
        {"level", AllData::fxLevelText, 0, "-12.00 dB"},
        {"level", AllData::fxLevelText, 1, "-11.80 dB"},
        {"level", AllData::fxLevelText, 2, "-11.60 dB"},
        {"level", AllData::fxLevelText, 3, "-11.40 dB"},
        {"level", AllData::fxLevelText, 4, "-11.30 dB"},
        {"level", AllData::fxLevelText, 63, "-0.20 dB"},
        {"level", AllData::fxLevelText, 64, "0.00 dB"},
        {"level", AllData::fxLevelText, 65, "0.10 dB"},
        {"level", AllData::fxLevelText, 126, "5.90 dB"},
        {"level", AllData::fxLevelText, 127, "6.00 dB"},
        {"level", AllData::fxLevelText, 128, "-12 dB"},
        {"level", AllData::fxLevelText, -1, "-12 dB"},
        {"modRate", AllData::modRateText, 0, "0.00 Hz"},
        {"modRate", AllData::modRateText, 127, "5.99 Hz"},
        {"modRate", AllData::modRateText, 128, "0 Hz"},
        {"timeTable", AllData::fxTimeTableText, 0, "0.02 ms"},
        {"timeTable", AllData::fxTimeTableText, 14, "0.02 ms"},
        {"timeTable", AllData::fxTimeTableText, 15, "0.03 ms"},
        {"timeTable", AllData::fxTimeTableText, 23, "0.03 ms"},
        {"timeTable", AllData::fxTimeTableText, 61, "0.16 ms"},
        {"timeTable", AllData::fxTimeTableText, 67, "0.22 ms"},
        {"timeTable", AllData::fxTimeTableText, 122, "4.95 ms"},
        {"timeTable", AllData::fxTimeTableText, 127, "7.08 ms"},
        {"timeTable", AllData::fxTimeTableText, 128, "0 ms"},
        {"freqTable", AllData::fxFreqTableText, 0, "79.58 Hz"},
        {"freqTable", AllData::fxFreqTableText, 7, "94.57 Hz"},
        {"freqTable", AllData::fxFreqTableText, 60, "1183.36 Hz"},
        {"freqTable", AllData::fxFreqTableText, 127, "5241.13 Hz"},
        {"freqTable", AllData::fxFreqTableText, -1, "0 Hz"},
        {"rateTable", AllData::fxRateTableText, 0, "1.00 Hz"},
        {"rateTable", AllData::fxRateTableText, 3, "1.02 Hz"},
        {"rateTable", AllData::fxRateTableText, 64, "2.00 Hz"},
        {"rateTable", AllData::fxRateTableText, 126, "64.12 Hz"},
        {"rateTable", AllData::fxRateTableText, 127, "128.50 Hz"},
        {"rateTable", AllData::fxRateTableText, 128, "0 Hz"},
        {"hex", AllData::toHexText, 0, "00"},
        {"hex", AllData::toHexText, 10, "0a"},
        {"hex", AllData::toHexText, 15, "0f"},
        {"hex", AllData::toHexText, 16, "10"},
        {"hex", AllData::toHexText, 200, "c8"},
        {"hex", AllData::toHexText, 256, "0"},
    };
    // The row name joins converter and input, as in "fader 34", so a failure names the exact case.
    for (const Row& r : rows)
        QTest::addRow("%s %d", r.name, r.v) << r.f << r.v << QString::fromUtf8(r.text);
}

void TestStoreTexts::texts()
{
    QFETCH(TextFunction, function);
    QFETCH(int, value);
    QFETCH(QString, text);
    // An exact string comparison: a missing space or a different number of decimals fails.
    QCOMPARE(function(value), text);
}

// The listed runs pin parts of the tables at their ends and in the middle, where a shifted or
// dropped entry would show. The order check in effectTables() covers the remaining entries.
void TestStoreTexts::effectTables_data()
{
    QTest::addColumn<TextFunction>("function");
    QTest::addColumn<int>("first");     // first of the listed run
    QTest::addColumn<QStringList>("run"); // entries from `first` on, number part

    // Splitting at single spaces works because the lists hold bare numbers without units.
    auto list = [](const char* s) { return QString::fromLatin1(s).split(' '); };
    // Eight numbers from 60 on cover the inputs 60 to 67. The cast gives the column its declared
    // pointer type; a bare function name would be deduced as a function type and not match.
    QTest::newRow("time 60-67") << TextFunction(AllData::fxTimeTableText) << 60
                                << list("0.16 0.16 0.17 0.18 0.19 0.20 0.21 0.22");
    // Six numbers from 122 on end exactly at 127, the last valid input.
    QTest::newRow("time last six") << TextFunction(AllData::fxTimeTableText) << 122
                                   << list("4.95 5.31 5.70 6.12 6.58 7.08");
    QTest::newRow("freq first eight") << TextFunction(AllData::fxFreqTableText) << 0
                                      << list("79.58 79.88 80.80 82.33 84.47 87.23 90.59 94.57");
    QTest::newRow("freq 60-67") << TextFunction(AllData::fxFreqTableText) << 60
        << list("1183.36 1220.63 1258.53 1297.06 1336.24 1376.05 1416.49 1457.58");
    QTest::newRow("freq last six") << TextFunction(AllData::fxFreqTableText) << 122
                                   << list("4808.74 4893.06 4978.44 5064.90 5152.45 5241.13");
    QTest::newRow("rate first eight") << TextFunction(AllData::fxRateTableText) << 0
                                      << list("1.00 1.01 1.02 1.02 1.03 1.04 1.05 1.06");
    QTest::newRow("rate 60-67") << TextFunction(AllData::fxRateTableText) << 60
                                << list("1.88 1.91 1.94 1.97 2.00 2.03 2.06 2.10");
    QTest::newRow("rate last six") << TextFunction(AllData::fxRateTableText) << 122
                                   << list("21.35 25.62 32.03 42.72 64.12 128.50");
    // An empty run skips the comparison with listed values, leaving the format and order checks
    // over all 128 inputs.
    QTest::newRow("lfo whole table") << TextFunction(AllData::lfoRateText) << 0 << QStringList();
    QTest::newRow("level whole table") << TextFunction(AllData::fxLevelText) << 0 << QStringList();
}

// The listed runs of the tables, and no entry smaller than the one before it.
void TestStoreTexts::effectTables()
{
    QFETCH(TextFunction, function);
    QFETCH(int, first);
    QFETCH(QStringList, run);

    // The first space-separated section drops the unit: "0.16 ms" becomes "0.16". Comparing as
    // text keeps trailing zeros significant, so "0.2" would not pass for "0.20".
    for (int k = 0; k < run.size(); ++k)
        QCOMPARE(function(first + k).section(' ', 0, 0), run.at(k));
    // Lower than any table value, so entry 0 passes the order check, even the level table with its
    // -12.00.
    double previous = -1e9;
    for (int v = 0; v < 128; ++v) {
        const QString text = function(v);
        // Exactly two decimals are demanded. This also rejects the out-of-range answers such as "0
        // Hz" or "-12 dB", so an input from 0 to 127 that fell through to one of them would be
        // caught.
        QVERIFY2(QRegularExpression("^-?\\d+\\.\\d\\d (Hz|ms|dB)$").match(text).hasMatch(), qPrintable(text));
        const double x = text.section(' ', 0, 0).toDouble();
        // Equal neighbours are allowed, since rounding to two decimals makes some entries
        // coincide: the rate table lists 1.02 twice in a row.
        QVERIFY2(x >= previous, qPrintable(QString("entry %1: %2").arg(v).arg(text)));
        previous = x;
    }
}

// The raw value counts tenths of a dB up from -12, so raw = (dB + 12) * 10 to the nearest whole
// number: 0.5 gives 125, and -3.5 gives 85.
void TestStoreTexts::eqGain_data()
{
    QTest::addColumn<float>("dB");
    QTest::addColumn<int>("raw");
    // The gain after the round trip, which differs from the input where that lies between two
    // steps.
    QTest::addColumn<double>("back"); // rawToDb(raw)

    QTest::newRow("-12") << -12.0f << 0 << -12.0;
    QTest::newRow("0") << 0.0f << 120 << 0.0;
    QTest::newRow("0.5") << 0.5f << 125 << 0.5;
    QTest::newRow("-3.5") << -3.5f << 85 << -3.5;
    QTest::newRow("12") << 12.0f << 240 << 12.0;
    // The float nearest 0.7 is slightly smaller than 0.7, so the scaled value can land just under
    // 127. Cutting off the fraction would then give 126.
    QTest::newRow("0.7 held just below rounds up") << 0.7f << 127 << 0.7;
    QTest::newRow("-0.3 held just below rounds") << -0.3f << 117 << -0.3;
    QTest::newRow("-0.5") << -0.5f << 115 << -0.5;
    // 0.74 scales to 127.4 and drops to 127, while 0.76 in the next row scales to 127.6 and rises
    // to 128.
    QTest::newRow("0.74 to the nearest step") << 0.74f << 127 << 0.7;
    QTest::newRow("0.76 to the nearest step") << 0.76f << 128 << 0.8;
    // 11.24 * 10 is 112.4, which rounds to 112. Coming back, that is -0.8, the step nearest to
    // -0.76.
    QTest::newRow("-0.76 to the nearest step") << -0.76f << 112 << -0.8;
}

void TestStoreTexts::eqGain()
{
    QFETCH(float, dB);
    QFETCH(int, raw);
    QFETCH(double, back);
    QCOMPARE(AllData::dbToRaw(dB), raw);
    // For doubles QCOMPARE allows a tiny relative difference, so the division into tenths need not
    // be bit-exact.
    QCOMPARE(AllData::rawToDb(raw), back);
}

// Every tenth an edit can hold comes back as itself.
void TestStoreTexts::eqGainEveryTenth()
{
    // Counting whole tenths avoids the error that repeatedly adding 0.1 would build up. The range
    // covers both ends, -12.0 and 12.0.
    for (int t = -120; t <= 120; ++t) {
        // Going through one-decimal text gives the same float as parsing typed digits: t = 7
        // becomes "0.7" and then the float nearest to it.
        const float dB = QString::number(t / 10.0, 'f', 1).toFloat();
        const int raw = AllData::dbToRaw(dB);
        // With t counting tenths from zero, the raw value is t shifted by 120: t = -3 must give
        // 117.
        QVERIFY2(raw == t + 120, qPrintable(QString("%1 dB gave %2").arg(double(dB)).arg(raw)));
        // Compared as one-decimal text, because that is the precision promised here; differences
        // in the last binary digits do not count.
        QCOMPARE(QString::number(AllData::rawToDb(raw), 'f', 1), QString::number(t / 10.0, 'f', 1));
    }
}

// Only strings and numbers are tested, so a QCoreApplication is enough and the program runs
// without a display.
QTEST_GUILESS_MAIN(TestStoreTexts)
#include "tst_store_texts.moc"
