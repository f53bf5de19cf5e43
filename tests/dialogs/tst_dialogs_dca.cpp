#include <QtTest>
class Testdca : public QObject { Q_OBJECT };
QTEST_MAIN(Testdca)
#include "tst_dialogs_dca.moc"
