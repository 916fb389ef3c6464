#include "store/entrystore.h"
#include "store/storeerror.h"
#include "testsupport.h"

#include <QTest>

using namespace morvantic;

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void appendsInStoreOrder()
    {
        test::Fixture f;
        f.createStore({{"C", "c"}, {"A", "a"}, {"B", "b"}});
        const auto rows = f.rows();
        QCOMPARE(rows.size(), std::size_t(3));
        QCOMPARE(*rows[0].name, QStringLiteral("C"));
        QCOMPARE(*rows[2].name, QStringLiteral("B"));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
