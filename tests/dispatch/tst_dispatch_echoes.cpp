// The parameter echoes and the table-filling data blocks of the dispatch tables,
// applied by the store's own functions without a window: what each writes into
// the tables and the change it reports.

#include "alldata.h"
#include "echoes.h"
#include "messagerows.h"
#include "tablesnapshot.h"

#include <QtTest>

using namespace messagerows;

namespace {

bool isDataBlock(const QByteArray& p)
{
    return p.size() >= 2 && quint8(p.at(0)) == quint8(DeviceCommand::DataBlock);
}

bool isFxBlock(const QByteArray& p)
{
    return isDataBlock(p) && quint8(p.at(1)) == quint8(DataBlockId::Fx);
}

} // namespace

class DispatchEchoes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void echoes_data() { rowsData(echoRows()); }
    void echoes() { runRow(echoRows()); }
    void blocks_data();
    void blocks() { runRow(blockRows()); }
    void sectionStore_data();
    void sectionStore();

private:
    void rowsData(const QVector<Row>& rows, bool blocksOnly = false);
    void runRow(const QVector<Row>& rows);
};

void DispatchEchoes::init()
{
    AllData::loadDefaults();
    fillDistinct();
    link(2, 3);
    AllData::linkMode = 0;
}

// The data blocks; the other messages of the table concern the window.
void DispatchEchoes::blocks_data()
{
    rowsData(blockRows(), true);
}

void DispatchEchoes::rowsData(const QVector<Row>& rows, bool blocksOnly)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < rows.size(); ++i)
        if (!blocksOnly || isDataBlock(payloadOf(rows.at(i))))
            QTest::newRow(rows.at(i).name) << i;
}

void DispatchEchoes::runRow(const QVector<Row>& rows)
{
    QFETCH(int, row);
    const Row& r = rows.at(row);
    const TableSnapshot expected = expectedTables(r);

    const QByteArray payload = payloadOf(r);
    if (isFxBlock(payload)) {
        QCOMPARE(echoes::fxDataBlock(payload), r.fxModeChanges == 1);
    } else {
        const std::optional<echoes::Change> change =
            isDataBlock(payload) ? echoes::dataBlock(payload) : echoes::parameterEcho(payload);
        QCOMPARE(change.has_value(), !r.signal.isEmpty());
        if (change)
            QCOMPARE((QVector<int>{change->code, change->channel, change->index}), r.signal);
    }
    QCOMPARE(TableSnapshot::take().diff(expected), QString());
}

void DispatchEchoes::sectionStore_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("engine"); // handed to the store, -1 none
    QByteArray section;
    for (int i = 0; i < AllData::FxSectionSize; ++i)
        section.append(char(1 + i));
    const QByteArray fx1 = QByteArray::fromHex("F2A00F00");
    const QByteArray fx2 = QByteArray::fromHex("F2A01000");
    QTest::newRow("FX1 section") << fx1 + section << true << 0;
    QTest::newRow("FX2 section with bytes beyond it") << fx2 + section + QByteArray::fromHex("AABB") << true << 1;
    QTest::newRow("short section") << fx1 + section.chopped(1) << false << -1;
    QTest::newRow("section of an input") << QByteArray::fromHex("F2A00E00") + section << false << -1;
    QTest::newRow("section of an output") << QByteArray::fromHex("F2A01100") + section << false << -1;
    QTest::newRow("single block") << QByteArray::fromHex("F2A00F04") + section << true << -1;
    QTest::newRow("part 6") << QByteArray::fromHex("F2A00F06") + section << false << -1;
}

// A whole effect section goes to the given store, and only there: its engine
// and exactly the section's bytes; a single block is stored into the record.
void DispatchEchoes::sectionStore()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, stored);
    QFETCH(int, engine);
    QVector<int> engines;
    QList<QByteArray> sections;
    const TableSnapshot before = TableSnapshot::take();
    QCOMPARE(echoes::fxDataBlock(payload, [&](int e, const QByteArray& s) { engines << e; sections << s; }), stored);
    QCOMPARE(engines, engine < 0 ? QVector<int>() : QVector<int>{engine});
    if (engine >= 0) {
        QCOMPARE(sections.first(), payload.mid(4, AllData::FxSectionSize));
        QCOMPARE(TableSnapshot::take().diff(before), QString());
    }
    if (!stored)
        QCOMPARE(TableSnapshot::take().diff(before), QString());
}

QTEST_GUILESS_MAIN(DispatchEchoes)
#include "tst_dispatch_echoes.moc"
