/*
 * Seeds a CompanyFixture with the group tree, five accounts and eight movements that the batch
 * document tests read. All rows go in through one execute block, so a single exec call writes
 * them. Every ID is explicit, so the tests can refer to groups, accounts and movements by fixed
 * numbers.
 */
#pragma once
// The small company the batch document tests run on.
//   Group 1 "Müşteriler" with sub-group 3 "İzmir"; group 2 "Tedarikçiler".
//   1 Yıldız (group 1): 1,700.00 debit, 1,484.56 credit, 215.44 debtor.
//   2 Öztürk (group 3): 300.00 debit, 100.00 credit, 200.00 debtor.
//   3 Işık (group 2): 1,000.00 credit, creditor. 4 Boş (group 1): no movements.
//   5 "A/B: Ltd?" (group 2): a title with characters no file name takes; 50.00 credit.

#include "CompanyFixture.h"

namespace testsupport {

// Runs as one Firebird execute block. The balances above follow from these rows: Yıldız 1200 + 500
// = 1700 debit and 250 + 1234.56 = 1484.56 credit, leaving 215.44. Öztürk 300 − 100 = 200.
// Top-level groups have PR_PARENT 0, and İzmir hangs under group 1. Every movement has ISLEM_YERI
// 'CH' and no due date. Account 4 gets no movement.
inline void fillBatchCompany(CompanyFixture &company)
{
    company.exec(QStringLiteral(

        "execute block as begin "
        "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (1, 0, 'Müşteriler'); "
        "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (2, 0, 'Tedarikçiler'); "
        "insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values (3, 1, 'İzmir'); "
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (1, '120.01.001', "
        "'Yıldız Gıda San. ve Tic. Ltd. Şti.', 1); "
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (2, '120.01.002', 'Öztürk Yapı Malzemeleri', 3); "
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (3, '320.01.001', 'Işık Ambalaj A.Ş.', 2); "
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (4, '120.01.003', 'Boş Hesap', 1); "
        "insert into CARI_KART (ID, CARI_KODU, UNVANI, CARI_GRUP_ID) values (5, '320.01.002', 'A/B: Ltd?', 2); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (1, 1, '2025-01-06', 'FATURA', 'A-0001', 'B', 1200, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (2, 1, '2025-01-15', 'ÇEK', 'CK-0002', 'A', 250, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (3, 1, '2025-02-10', 'NAKİT', 'TM-0003', 'A', 1234.56, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (4, 1, '2025-02-20', 'FATURA', 'A-0004', 'B', 500, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (5, 2, '2025-01-10', 'FATURA', 'A-0005', 'B', 300, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (6, 2, '2025-03-01', 'NAKİT', 'TM-0006', 'A', 100, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (7, 3, '2025-02-01', 'HAVALE', 'HV-0007', 'A', 1000, 'CH'); "
        "insert into CARI_HAREKET (ID, CARI_KART_ID, TARIH, EVRAK_TIPI, EVRAK_NO, BORC_ALACAK, TUTAR, ISLEM_YERI) "
        "values (8, 5, '2025-02-02', 'NAKİT', 'TM-0008', 'A', 50, 'CH'); "
        "end"));
}

} // namespace testsupport
