#include <QtTest>
class E2eDialogs : public QObject { Q_OBJECT };
QTEST_MAIN(E2eDialogs)
#include "tst_dialogs_e2e.moc"
