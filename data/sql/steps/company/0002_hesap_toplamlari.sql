-- saklanan hesap toplamları kalkar
/*
  Books made before the account totals were worked out from the movements
  kept them in stored columns that two triggers updated. The triggers and
  the columns go, and the insert trigger no longer writes them; the next
  steps add the computed columns (a column added in a transaction cannot be
  changed again before it commits).
*/
--@ if trigger CARI_HAREKET_AIUD_BAKIYE
DROP TRIGGER CARI_HAREKET_AIUD_BAKIYE;
--@ if trigger CARI_KART_BU
DROP TRIGGER CARI_KART_BU;
--@ if stored-column CARI_KART.TOPLAM_BORC
ALTER TABLE CARI_KART DROP TOPLAM_BAKIYE, DROP BAKIYE_DURUM, DROP TOPLAM_ALACAK, DROP TOPLAM_BORC;
--@ always
SET TERM ^ ;

CREATE OR ALTER TRIGGER CARI_KART_BI FOR CARI_KART
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CARI_KART_ID;
END^

SET TERM ; ^
