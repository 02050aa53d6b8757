#include <QTest>
class TestCompanyWorkerProfile : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestCompanyWorkerProfile)
#include "tst_company_worker_profile.moc"
