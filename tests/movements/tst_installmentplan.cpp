// The installment plan on its own: amounts to the cent with halves to even,
// the last installment taking the rest, the two date rules, and the terms it
// refuses.
#include "InstallmentPlan.h"

#include <QtTest>

#include <stdexcept>

using movements::Installment;
using movements::InstallmentTerms;
using movements::planInstallments;

namespace {

// Parses a literal into a Decimal and dereferences the result unchecked, so it is only given text
// known to parse.
db::Decimal money(const char *text)
{
    return *db::Decimal::parse(QString::fromLatin1(text));
}

// Reads day.month.year with two-digit day and month; text in any other form gives an invalid
// QDate.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestInstallmentPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives total, down payment, count and the expected installments as text, in order.
    void amounts_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("downPayment");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("amounts");
        QTest::newRow("1000 in 3") << "1000" << "0" << 3 << QStringList{"333.33", "333.33", "333.34"};
        // 1000 / 6 = 166.666… rounds to 166.67; five of those make 833.35, so the last takes 1000
        // − 833.35 = 166.65.
        QTest::newRow("1000 in 6: the last one gives back")
            << "1000" << "0" << 6 << QStringList{"166.67", "166.67", "166.67", "166.67", "166.67", "166.65"};
        // 0.50 / 4 = 0.125, a half that rounds to the even 0.12; three make 0.36, so the last is
        // 0.50 − 0.36 = 0.14.
        QTest::newRow("0,50 in 4: 0,125 to the even 0,12")
            << "0.50" << "0" << 4 << QStringList{"0.12", "0.12", "0.12", "0.14"};
        // 0.70 / 4 = 0.175 rounds up to the even 0.18; three make 0.54, leaving 0.16 for the last.
        QTest::newRow("0,70 in 4: 0,175 to the even 0,18")
            << "0.70" << "0" << 4 << QStringList{"0.18", "0.18", "0.18", "0.16"};
        QTest::newRow("1200 less 200 in 4") << "1200" << "200" << 4 << QStringList{"250.00", "250.00", "250.00", "250.00"};
        // The down payment comes off first: (1000 − 100) / 3 = 300.00 each.
        QTest::newRow("1000 less 100 in 3") << "1000" << "100" << 3 << QStringList{"300.00", "300.00", "300.00"};
        QTest::newRow("one installment takes it all") << "99.99" << "0.01" << 1 << QStringList{"99.98"};
        // 0.01 / 3 rounds to 0.00, so the whole cent falls to the last installment.
        QTest::newRow("a cent in three") << "0.01" << "0" << 3 << QStringList{"0.00", "0.00", "0.01"};
        // Far past what a double carries to the cent.
        QTest::newRow("large sum") << "9999999999999.99" << "0" << 3
                                   << QStringList{"3333333333333.33", "3333333333333.33", "3333333333333.33"};
    }

    // Besides the texts, the installments must add up exactly to total less down payment; the due
    // date is fixed because only amounts are checked here.
    void amounts()
    {
        QFETCH(QString, total);
        QFETCH(QString, downPayment);
        QFETCH(int, count);
        QFETCH(QStringList, amounts);
        InstallmentTerms terms;
        terms.total = *db::Decimal::parse(total);
        terms.downPayment = *db::Decimal::parse(downPayment);
        terms.firstDue = QDate(2024, 3, 10);
        terms.count = count;
        const std::vector<Installment> plan = planInstallments(terms);
        QStringList got;
        db::Decimal sum(0, 2);
        for (const Installment &row : plan) {
            // Comparing toString texts also checks the scale, so 250 must come out as 250.00.
            got << row.amount.toString();
            sum = sum + row.amount;
        }
        QCOMPARE(got, amounts);
        QCOMPARE(sum, terms.total - terms.downPayment);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("dayOfMonth"); // 0: none, the interval applies
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("dates");
        // When a day of month is set it wins over the interval: 2024 is a leap year, so February
        // gives its 29th, and April gives its 30th.
        QTest::newRow("31st: short months take their last day")
            << day("31.01.2024") << 31 << 30 << QStringList{"31.01.2024", "29.02.2024", "31.03.2024", "30.04.2024"};
        // The 5th after a first due on the 20th moves to the next month, so 5 November, which
        // falls before the first date, never appears.
        QTest::newRow("day 5 after the 20th, across the year")
            << day("20.11.2024") << 5 << 30 << QStringList{"20.11.2024", "05.12.2024", "05.01.2025"};
        // March has 31 days, so 30 days after 10 March is 9 April, and 30 more is 9 May.
        QTest::newRow("every 30 days") << day("10.03.2024") << 0 << 30
                                       << QStringList{"10.03.2024", "09.04.2024", "09.05.2024"};
        QTest::newRow("30th in a common year") << day("30.01.2023") << 30 << 30
                                               << QStringList{"30.01.2023", "28.02.2023", "30.03.2023"};
        QTest::newRow("every 7 days over the year end") << day("25.12.2024") << 0 << 7
                                                        << QStringList{"25.12.2024", "01.01.2025", "08.01.2025"};
    }

    // The count is the number of expected dates, one installment per date, and in every row the
    // first due date itself comes back first.
    void dates()
    {
        QFETCH(QDate, first);
        QFETCH(int, dayOfMonth);
        QFETCH(int, interval);
        QFETCH(QStringList, dates);
        InstallmentTerms terms;
        terms.total = money("1000");
        terms.firstDue = first;
        // Only a nonzero day is assigned; rows with 0 leave the terms' own value in place.
        if (dayOfMonth)
            terms.dayOfMonth = dayOfMonth;
        terms.interval = interval;
        terms.count = int(dates.size());
        QStringList got;
        for (const Installment &row : planInstallments(terms))
            got << row.due.toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(got, dates);
    }

    // Each row breaks one term while the others stay valid (count 3, total 1000, a set first due
    // date), so the message must name that one term.
    void refusals_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dayOfMonth"); // -100: none
        QTest::addColumn<QString>("downPayment");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QString>("message");
        const QDate d(2024, 1, 31);
        QTest::newRow("count 0") << 0 << -100 << "0" << d << "Taksit adedi giriniz.";
        QTest::newRow("count below 0") << -2 << -100 << "0" << d << "Taksit adedi giriniz.";
        QTest::newRow("day 0") << 3 << 0 << "0" << d << "\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır.";
        QTest::newRow("day below 0") << 3 << -5 << "0" << d << "\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır.";
        QTest::newRow("day 32") << 3 << 32 << "0" << d << "\"Her Ayın\" 1 ile 31 arasında bir gün olmalıdır.";
        // A down payment equal to the total is refused like a larger one, leaving nothing to
        // split.
        QTest::newRow("down payment equal to the sum") << 3 << -100 << "1000" << d
                                                       << "Peşinat taksit tutarından küçük olmalıdır.";
        QTest::newRow("down payment above the sum") << 3 << -100 << "1500" << d
                                                    << "Peşinat taksit tutarından küçük olmalıdır.";
        QTest::newRow("negative down payment") << 3 << -100 << "-1" << d << "Peşinat eksi olamaz.";
        QTest::newRow("no first due date") << 3 << -100 << "0" << QDate() << "İlk taksit tarihini giriniz.";
    }

    void refusals()
    {
        QFETCH(int, count);
        QFETCH(int, dayOfMonth);
        QFETCH(QString, downPayment);
        QFETCH(QDate, first);
        QFETCH(QString, message);
        InstallmentTerms terms;
        terms.total = money("1000");
        terms.downPayment = *db::Decimal::parse(downPayment);
        terms.firstDue = first;
        if (dayOfMonth != -100)
            terms.dayOfMonth = dayOfMonth;
        terms.count = count;
        // Any plan returned fails the row; a refusal comes as std::invalid_argument whose what()
        // text must match the message exactly.
        try {
            planInstallments(terms);
            QFAIL("the terms were taken");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromStdString(e.what()), message);
        }
    }
};

// Runs the slots as a test program without creating a GUI application.
QTEST_GUILESS_MAIN(TestInstallmentPlan)
#include "tst_installmentplan.moc"
