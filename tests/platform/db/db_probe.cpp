// Opens the database named on the command line and prints the number of rows
// of KISI: a second process for the shared-file test.
#include "Database.h"
#include "Query.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        db::Database database;
        database.setFileName(QString::fromLocal8Bit(argv[1]));
        database.open();
        db::Transaction tr(&database);
        const auto count = db::Query::scalar(&tr, QStringLiteral("select count(*) from KISI")).toLongLong();
        std::printf("%lld\n", count);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
