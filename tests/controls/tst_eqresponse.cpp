// Response functions of the EQ chart against known values.
#include "eqresponse.h"

#include <QtTest>

#include <functional>
#include <limits>

using Response = std::function<float(float)>;
// Values in the data tables travel as QVariant, so the std::function type has to be registered
// with Qt's meta-type system before addColumn<Response>() and QFETCH can carry it.
Q_DECLARE_METATYPE(Response)

class TestEqResponse : public QObject
{
    Q_OBJECT

private slots:
    void bandsAndSections_data();
    void bandsAndSections();
    void cutTypes_data();
    void cutTypes();
    void bothCutsTogether();
    void unknownCutTypeHasNoSections();
    void sampleGrids_data();
    void sampleGrids();
    void sampleGridsRiseAndCap();
};

void TestEqResponse::bandsAndSections_data()
{
    QTest::addColumn<Response>("response");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("expected");
    QTest::addColumn<float>("tolerance");

    // Rows on this response have tolerance 0, so a peak without gain must give exactly 0 dB at its
    // centre and far from it, with no rounding residue.
    const Response flat = [](float f) { return peakingDb(f, 1000, 1.4f, gainFactor(0)); };
    QTest::newRow("peak 0 dB at 20 Hz") << flat << 20.0f << 0.0f << 0.0f;
    QTest::newRow("peak 0 dB at centre") << flat << 1000.0f << 0.0f << 0.0f;
    QTest::newRow("peak 0 dB at 20 kHz") << flat << 20000.0f << 0.0f << 0.0f;

    // 125 Hz and 8 kHz lie three octaves either side of 1 kHz (1000 / 8 and 1000 * 8) and expect
    // the same 0.13 dB, so the bell has to be symmetrical on a logarithmic frequency axis.
    const Response peak = [](float f) { return peakingDb(f, 1000, 1.4f, gainFactor(12)); };
    QTest::newRow("peak +12 at centre") << peak << 1000.0f << 12.0f << 1e-4f;
    QTest::newRow("peak +12 three octaves below") << peak << 125.0f << 0.13f << 0.01f;
    QTest::newRow("peak +12 three octaves above") << peak << 8000.0f << 0.13f << 0.01f;
    const Response cut = [](float f) { return peakingDb(f, 250, 0.7f, gainFactor(-7.5f)); };
    QTest::newRow("peak -7.5 at centre") << cut << 250.0f << -7.5f << 1e-4f;

    // A shelf passes through half its gain in dB at the corner: -6 / 2 = -3 here, 9 / 2 = 4.5 for
    // the high shelf. The corner rows are tight, while the far rows allow more because a shelf
    // only approaches its end levels.
    const Response lowShelf = [](float f) { return lowShelfDb(f, 100, 0.7f, gainFactor(-6)); };
    QTest::newRow("low shelf below") << lowShelf << 20.0f << -6.0f << 0.1f;
    QTest::newRow("low shelf corner is half") << lowShelf << 100.0f << -3.0f << 1e-3f;
    QTest::newRow("low shelf above") << lowShelf << 1000.0f << 0.0f << 0.1f;

    const Response highShelf = [](float f) { return highShelfDb(f, 4000, 0.7f, gainFactor(9)); };
    QTest::newRow("high shelf above") << highShelf << 20000.0f << 9.0f << 0.15f;
    QTest::newRow("high shelf corner is half") << highShelf << 4000.0f << 4.5f << 1e-3f;
    QTest::newRow("high shelf below") << highShelf << 400.0f << 0.0f << 0.1f;

    // Band 0 and 4 are shelves only with type 127; every other band peaks.
    const Response band0Shelf = [](float f) { return bandResponseDb(0, 127, f, 100, 0.7f, gainFactor(-6)); };
    // The corner frequency tells the shapes apart: at 100 Hz a peak reaches the full -6 dB, where
    // a low shelf would stand at -3 dB.
    const Response band1Shelf = [](float f) { return bandResponseDb(1, 127, f, 100, 0.7f, gainFactor(-6)); };
    const Response band4Shelf = [](float f) { return bandResponseDb(4, 127, f, 4000, 0.7f, gainFactor(9)); };
    const Response band0Peak = [](float f) { return bandResponseDb(0, 126, f, 100, 0.7f, gainFactor(-6)); };
    QTest::newRow("band 0 type 127 is a low shelf") << band0Shelf << 20.0f << -6.0f << 0.1f;
    QTest::newRow("band 1 type 127 peaks") << band1Shelf << 100.0f << -6.0f << 1e-4f;
    // Accepts -1 to 0 dB, which is loose but still far from the -6 dB a low shelf would have at 20
    // Hz.
    QTest::newRow("band 1 type 127 flat far below") << band1Shelf << 20.0f << -0.5f << 0.5f;
    QTest::newRow("band 4 type 127 is a high shelf") << band4Shelf << 20000.0f << 9.0f << 0.15f;
    QTest::newRow("band 0 other type peaks") << band0Peak << 100.0f << -6.0f << 1e-4f;

    // A second-order section has 20 log10(Q) at its corner, -3.01 dB for 0.707. An octave below,
    // the ratio is 0.5 and the level 0.25 / sqrt(0.75^2 + (0.5 / 0.707)^2) = 0.243, or -12.3 dB.
    const Response hp = [](float f) { return highPassDb(f, 100, 0.707f); };
    QTest::newRow("high-pass corner") << hp << 100.0f << -3.01f << 0.01f;
    QTest::newRow("high-pass octave below") << hp << 50.0f << -12.3f << 0.05f;
    QTest::newRow("high-pass two octaves below") << hp << 25.0f << -24.1f << 0.05f;
    QTest::newRow("high-pass passband") << hp << 10000.0f << 0.0f << 0.01f;
    const Response lp = [](float f) { return lowPassDb(f, 1000, 0.707f); };
    QTest::newRow("low-pass corner") << lp << 1000.0f << -3.01f << 0.01f;
    QTest::newRow("low-pass octave above") << lp << 2000.0f << -12.3f << 0.05f;
    QTest::newRow("low-pass passband") << lp << 20.0f << 0.0f << 0.01f;
    const Response lpHalf = [](float f) { return lowPassDb(f, 1000, 0.5f); };
    QTest::newRow("section corner equals its Q") << lpHalf << 1000.0f << -6.02f << 0.01f;
}

void TestEqResponse::bandsAndSections()
{
    QFETCH(Response, response);
    QFETCH(float, freq);
    QFETCH(float, expected);
    QFETCH(float, tolerance);
    const float level = response(freq);
    // The comparison includes equality so that rows with tolerance 0 can pass; a NaN level fails
    // it.
    QVERIFY2(std::fabs(level - expected) <= tolerance,
             qPrintable(QStringLiteral("%1 dB, expected %2").arg(level).arg(expected)));
}

// Low cut at 100 Hz of each type: corner level = sum of 20 log10(Q) over the
// sections, ~0 dB two decades above, -80 dB per section two decades below.
void TestEqResponse::cutTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sections");
    QTest::addColumn<float>("cornerDb");
    QTest::addColumn<float>("octaveBelowDb");

    // NaN marks an octave level that the row leaves out. It compares unequal even to itself, so
    // cutTypes() has to look for it with std::isnan.
    const float unchecked = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("0 Bypass") << 0 << 0 << 0.0f << 0.0f;
    QTest::newRow("1 Bworth-12dB") << 1 << 1 << -3.01f << -12.3f;
    QTest::newRow("2 Bessel-12dB") << 2 << 1 << -4.78f << unchecked;
    QTest::newRow("3 Lnkwtz-12dB") << 3 << 1 << -6.02f << unchecked;
    // Corner levels of the sections add up in dB, so the Q values of both sections must multiply
    // to 0.707 to give -3.01 dB. An octave below, a fourth-order Butterworth has -10 log10(1 +
    // 2^8) = -24.1 dB.
    QTest::newRow("4 Bwoth-24dB") << 4 << 2 << -3.01f << -24.1f;
    // Twice the -4.78 dB of type 2, as two sections of its Q would give.
    QTest::newRow("5 Bessel-24dB") << 5 << 2 << -9.56f << unchecked;
    QTest::newRow("6 Lnkwtz-24dB") << 6 << 2 << -6.02f << unchecked;
    QTest::newRow("7 48 dB") << 7 << 4 << -3.10f << unchecked;
    QTest::newRow("8 48 dB") << 8 << 4 << -19.11f << unchecked;
    QTest::newRow("9 48 dB") << 9 << 4 << -6.03f << unchecked;
}

void TestEqResponse::cutTypes()
{
    QFETCH(int, type);
    QFETCH(int, sections);
    QFETCH(float, cornerDb);
    QFETCH(float, octaveBelowDb);

    // A Q of 0 stands for an absent section. With all four zero in none, the high cut at 20 kHz
    // adds nothing and level() shows the low cut alone.
    float low[4], none[4] = {0, 0, 0, 0};
    int present = 0;
    for (int k = 0; k < 4; ++k) {
        low[k] = cutFilterSectionQ(type, k);
        present += low[k] != 0.0f;
    }
    QCOMPARE(present, sections);
    auto level = [&](float f) { return cutFiltersDb(f, 100, low, 20000, none); };
    QVERIFY2(std::fabs(level(100) - cornerDb) < 0.02f, qPrintable(QString::number(level(100))));
    QVERIFY(std::fabs(level(10000)) < 0.01f);
    // Four sections expect -320 dB at 1 Hz, an amplitude of 1e-16, so the result must not collapse
    // to zero or infinity on the way. With no sections the same line demands about 0 dB.
    QVERIFY2(std::fabs(level(1) + 80.0f * sections) < 0.5f, qPrintable(QString::number(level(1))));
    if (!std::isnan(octaveBelowDb))
        QVERIFY2(std::fabs(level(50) - octaveBelowDb) < 0.05f, qPrintable(QString::number(level(50))));
}

void TestEqResponse::bothCutsTogether()
{
    // Type 6 has -6.02 dB at its corner; using the same Q values for both filters at 1 kHz
    // therefore gives -12.04 dB.
    float q[4];
    for (int k = 0; k < 4; ++k)
        q[k] = cutFilterSectionQ(6, k);
    // Two coincident sections of each filter at the shared corner.
    QVERIFY(std::fabs(cutFiltersDb(1000, 1000, q, 1000, q) - (-12.04f)) < 0.02f);
    // Apart, each filter only shapes its own end.
    QVERIFY(std::fabs(cutFiltersDb(1000, 50, q, 15000, q)) < 0.05f);
    // At 25 Hz, an octave under the low cut, moving the high cut from 15 to 20 kHz may not change
    // the level.
    QVERIFY(std::fabs(cutFiltersDb(25, 50, q, 15000, q) - cutFiltersDb(25, 50, q, 20000, q)) < 0.01f);
}

void TestEqResponse::unknownCutTypeHasNoSections()
{
    // Values just outside the known types 0 to 9, and one far outside.
    for (int type : {-1, 10, 127})
        for (int k = 0; k < 4; ++k)
            QCOMPARE(cutFilterSectionQ(type, k), 0.0f);
    // Type 7 fills all four sections, so 4 and -1 are the first indices past either end of its
    // table; both must give 0.
    QCOMPARE(cutFilterSectionQ(7, 4), 0.0f);
    QCOMPARE(cutFilterSectionQ(7, -1), 0.0f);
}

void TestEqResponse::sampleGrids_data()
{
    QTest::addColumn<bool>("curveGrid");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("expected");
    QTest::addColumn<float>("tolerance");

    // The rows fit 15.625 * 2^(i / 72) for the curve and 15.625 * 2^(i / 24) for the bands. Curve
    // sample 744 would be about 20159 Hz and is held at 20000, as is band sample 248.
    QTest::newRow("curve 0") << true << 0 << 15.625f << 0.0f;
    QTest::newRow("curve 27 first sample") << true << 27 << 20.26f << 0.01f;
    QTest::newRow("curve 72 one octave") << true << 72 << 31.25f << 0.0f;
    QTest::newRow("curve 73") << true << 73 << float(31.25 * std::pow(2.0, 1.0 / 72)) << 1e-3f;
    QTest::newRow("curve 743 last sample") << true << 743 << 19966.0f << 1.0f;
    QTest::newRow("curve 744 capped") << true << 744 << 20000.0f << 0.0f;
    QTest::newRow("band 8 first sample") << false << 8 << 19.69f << 0.01f;
    QTest::newRow("band 24 one octave") << false << 24 << 31.25f << 0.0f;
    QTest::newRow("band 240 ten octaves") << false << 240 << 16000.0f << 0.0f;
    QTest::newRow("band 248 capped") << false << 248 << 20000.0f << 0.0f;
    QTest::newRow("band 252 capped") << false << 252 << 20000.0f << 0.0f;
}

void TestEqResponse::sampleGrids()
{
    QFETCH(bool, curveGrid);
    QFETCH(int, index);
    QFETCH(float, expected);
    QFETCH(float, tolerance);
    const float f = curveGrid ? curveGridFreq(index) : bandGridFreq(index);
    QVERIFY2(std::fabs(f - expected) <= tolerance, qPrintable(QString::number(f, 'f', 4)));
}

void TestEqResponse::sampleGridsRiseAndCap()
{
    // Runs past sample 744, where the cap sets in. From there on neighbours are equal, hence >=
    // and not >.
    for (int i = 1; i < 800; ++i) {
        QVERIFY(curveGridFreq(i) >= curveGridFreq(i - 1));
        QVERIFY(curveGridFreq(i) <= 20000.0f);
    }
    // Sample 247 is about 19586 Hz, the last one below the cap.
    QVERIFY(bandGridFreq(247) < 20000.0f);
    for (int i = 1; i < 300; ++i)
        QVERIFY(bandGridFreq(i) >= bandGridFreq(i - 1));
}

// The response functions are plain arithmetic, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestEqResponse)
#include "tst_eqresponse.moc"
