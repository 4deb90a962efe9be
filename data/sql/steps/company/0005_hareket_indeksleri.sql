-- hareket indeksleri: hesap ve tarih, en yeniler önce
/*
  One account's movements come off the account/date index, which also
  serves every look-up by account alone, so the single-column index goes.
  The newest-first lists walk descending indexes.
*/
--@ if index IX_CARI_HAREKET_CARI_KART_ID
DROP INDEX IX_CARI_HAREKET_CARI_KART_ID;
--@ unless index IX_CARI_HAREKET_CARI_TARIH
CREATE INDEX IX_CARI_HAREKET_CARI_TARIH ON CARI_HAREKET (CARI_KART_ID, TARIH, ID);
--@ unless index IX_CARI_HAREKET_ID_DESC
CREATE DESCENDING INDEX IX_CARI_HAREKET_ID_DESC ON CARI_HAREKET (ID);
--@ unless index IX_CARI_HAREKET_TARIH_DESC
CREATE DESCENDING INDEX IX_CARI_HAREKET_TARIH_DESC ON CARI_HAREKET (TARIH);
