-- ünvan indeksi ünvan, kod ve telefonlarla
/*
  The balance lists group and sort the accounts by title, code and
  telephones: the title index carries all four, in that order.
*/
--@ if index IX_CARI_KART_UNVANI
DROP INDEX IX_CARI_KART_UNVANI;
--@ always
CREATE INDEX IX_CARI_KART_UNVANI ON CARI_KART (UNVANI, CARI_KODU, TEL_NO_1, GSM_NO);
