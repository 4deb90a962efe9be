-- hesap toplamları yerlerinde, hareketlerin toplamı olarak
/*
  The computed totals stand where the stored ones stood, and each is one
  indexed sum over the account's movements (books between the two kinds of
  totals may hold other sums).
*/
ALTER TABLE CARI_KART
  ALTER TOPLAM_BORC POSITION 15,
  ALTER TOPLAM_ALACAK POSITION 16,
  ALTER TOPLAM_BAKIYE POSITION 17,
  ALTER BAKIYE_DURUM POSITION 18;
ALTER TABLE CARI_KART
  ALTER TOPLAM_BORC COMPUTED BY ((SELECT COALESCE(SUM(H.BORC_TUTAR), 0)
                                    FROM CARI_HAREKET H WHERE H.CARI_KART_ID = CARI_KART.ID)),
  ALTER TOPLAM_ALACAK COMPUTED BY ((SELECT COALESCE(SUM(H.ALACAK_TUTAR), 0)
                                      FROM CARI_HAREKET H WHERE H.CARI_KART_ID = CARI_KART.ID)),
  ALTER TOPLAM_BAKIYE COMPUTED BY ((SELECT COALESCE(SUM(H.BORC_TUTAR - H.ALACAK_TUTAR), 0)
                                      FROM CARI_HAREKET H WHERE H.CARI_KART_ID = CARI_KART.ID)),
  ALTER BAKIYE_DURUM COMPUTED BY ((SELECT CASE SIGN(COALESCE(SUM(H.BORC_TUTAR - H.ALACAK_TUTAR), 0))
                                            WHEN 1 THEN 'B' WHEN -1 THEN 'A' ELSE 'K' END
                                     FROM CARI_HAREKET H WHERE H.CARI_KART_ID = CARI_KART.ID));
