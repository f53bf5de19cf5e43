#include <QtTest>
class Testcopy : public QObject { Q_OBJECT };
QTEST_MAIN(Testcopy)
#include "tst_dialogs_copy.moc"
