// Writes the .xls sample files of the reader tests with our own BIFF8 writer:
//   make_xls_samples <folder>
// The .xlsx, .ods and .csv samples come from samples/make_samples.py.

#include "Sheet.h"

#include "platform/db/Decimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    sheet::Table types;
    types.sheetName = QStringLiteral("Cariler");
    types.headers = {QStringLiteral("Tür"), QStringLiteral("Değer")};
    types.rows = {
        {QStringLiteral("metin"), QStringLiteral("Şahin Öztürk")},
        {QStringLiteral("tam sayı"), qint64(5325554040)},
        {QStringLiteral("ondalık"), QVariant::fromValue(db::Decimal(125, 1))},
        {QStringLiteral("tarih"), QDate(2024, 2, 29)},
        {QStringLiteral("tarih ve saat"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))},
        {QStringLiteral("küçük ondalık"), 0.1 + 0.2},
        {QStringLiteral("büyük sayı"), 1e20},
        {QStringLiteral("negatif"), QVariant::fromValue(db::Decimal(-1, 2))},
        {QStringLiteral("biçimli sayı"), QVariant::fromValue(db::Decimal(12345, 1))},
    };
    types.numberFormats = {QString(), QStringLiteral("#,##0.00")};
    sheet::writeXls(folder.filePath(QStringLiteral("types.xls")), types);

    // An account list: the heading in row 1, accounts below; row 4 has no title, row 5 a title of blanks.
    sheet::Table accounts;
    accounts.headers = {QStringLiteral("Ünvan"), QStringLiteral("Kod"), QStringLiteral("Vergi No"),
                        QStringLiteral("Telefon")};
    accounts.rows = {
        {QStringLiteral("Şahin Ticaret"), QStringLiteral("C001"), qint64(1234567890), qint64(5325554040)},
        {QStringLiteral("Öztürk Gıda"), QStringLiteral("C002"), qint64(98765432101), QStringLiteral("0212 555 40 40")},
        {QVariant(), QStringLiteral("C003"), 111},
        {QStringLiteral("   "), QStringLiteral("C004")},
    };
    sheet::writeXls(folder.filePath(QStringLiteral("accounts.xls")), accounts);

    // Stock cards for the stock import: code, name, VAT, unit, price, free field.
    sheet::Table stock;
    stock.headers = {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adı"), QStringLiteral("KDV"),
                     QStringLiteral("Birim"), QStringLiteral("Fiyat"), QStringLiteral("Özel")};
    stock.rows = {
        {QStringLiteral("S001"), QStringLiteral("Çay 1 kg"), 18, QStringLiteral("Adet"),
         QVariant::fromValue(db::Decimal(12550, 2)), QStringLiteral("raf 3")},
        {QStringLiteral("S002"), QStringLiteral("Şeker"), 8, QStringLiteral("Kg"), 32.75, QVariant()},
        {QStringLiteral("S003"), QVariant(), 18, QStringLiteral("Adet"), 1},
        {QStringLiteral("S004"), QStringLiteral("Un"), 1, QStringLiteral("Kg"), QStringLiteral("19,90"),
         QStringLiteral("ön")},
    };
    stock.numberFormats = {QString(), QString(), QString(), QString(), QStringLiteral("#,##0.00")};
    sheet::writeXls(folder.filePath(QStringLiteral("stock.xls")), stock);
    return 0;
}
