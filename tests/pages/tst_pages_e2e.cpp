#include <QtTest>
class PagesE2e : public QObject { Q_OBJECT };
QTEST_MAIN(PagesE2e)
#include "tst_pages_e2e.moc"
