-- cari arama büyük/küçük harf ayırmadan, Türkçe kurala göre
/*
  The account search finds titles and codes whatever their letter case, the
  Turkish way (I/ı, İ/i): the typed text and the column are folded alike and
  the column's fold is indexed.
*/
--@ unless index IX_CARI_KART_UNVANI_ARAMA
CREATE INDEX IX_CARI_KART_UNVANI_ARAMA ON CARI_KART
  COMPUTED BY (LOWER(REPLACE(REPLACE(UNVANI, 'I', 'ı'), 'İ', 'i')));
--@ unless index IX_CARI_KART_CARI_KODU_ARAMA
CREATE INDEX IX_CARI_KART_CARI_KODU_ARAMA ON CARI_KART
  COMPUTED BY (LOWER(REPLACE(REPLACE(CARI_KODU, 'I', 'ı'), 'İ', 'i')));
