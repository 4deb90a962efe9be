/*
  Company database template (Bos_Data/DATA.FDB). Every company database is a
  file copy of the database this script builds.

  Runs on an already created database (page size 16384, default character set
  UTF8) over a UTF8 connection.

  Sorting
    The TR_TR collation (ICU, Turkish locale) is the default collation of UTF8,
    so every text column created below sorts by the Turkish alphabet:
    C before Ç, I before İ, S before Ş, and ı/I, i/İ are case pairs.

  Rules the database keeps with triggers, inside the posting transaction.
  The client posts a row and reads it back.
    Movements (CARI_HAREKET)
      BORC_TUTAR is TUTAR when BORC_ALACAK is B, else 0. ALACAK_TUTAR is
      TUTAR when BORC_ALACAK is A, else 0. A NULL TUTAR counts as 0, any other
      side (the dash, empty, NULL, lower case) gives 0 on both. YIL and AY come from TARIH.
    Account totals (CARI_KART)
      TOPLAM_BORC and TOPLAM_ALACAK are the sums of the account's movements'
      BORC_TUTAR and ALACAK_TUTAR, worked out when the row is read (through
      the movements' index that leads with CARI_KART_ID). No movement ever writes the account
      row, so users posting movements of the same account never wait for or
      refuse each other, and every reader sees totals that match exactly the
      movements its transaction sees. A new account totals zero.
      BAKIYE_DURUM is always derived: K when debit equals credit, B when debit
      is larger, A when credit is larger. TOPLAM_BAKIYE = debit minus credit.
    Invoices (CARI_HAREKET rows with ISLEM_YERI = F, lines in HAREKET_DETAY)
      A line naming an existing stock card takes the card code, name, unit,
      unit price, VAT rate (and the VAT inclusion flag when the card has one)
      whenever the line is inserted with that card or moved to another card.
      A later update that keeps the card keeps whatever the user typed over
      those columns. Then the line amounts are derived (see SATIR_HESAPLA).
      The invoice totals are the sums of its lines: TOPLAM = sum of TUTAR,
      ISKONTO_TOPLAM = sum of INDIRIM_TUTARI, MATRAH = sum of MATRAH,
      KDV_TOPLAM = sum of KDV_TUTARI, TUTAR = sum of KDVLI_MATRAH. An invoice
      without lines totals zero. Deleting a movement deletes its lines.

  Line arithmetic (procedure SATIR_HESAPLA)
    Every amount is rounded to 2 decimals per line, half away from zero.
    NULL quantity, price and discount rates count as 0, a NULL VAT rate as 0,
    and a KDV_DURUM other than 2 means the price excludes VAT.
      gross            = MIKTAR x BIRIM_FIYAT, computed exactly
    Price without VAT (KDV_DURUM 1, Hariç):
      TUTAR            = round2(gross)
      ISK_TUTAR        = round2(TUTAR x ISKONTO_ORANI / 100)
      ALT_ISK_TUTAR    = round2((TUTAR - ISK_TUTAR) x ALT_ISK / 100)
      INDIRIM_TUTARI   = ISK_TUTAR + ALT_ISK_TUTAR
      MATRAH           = TUTAR - INDIRIM_TUTARI
      KDV_TUTARI       = round2(MATRAH x KDV_ORANI / 100)
      KDVLI_MATRAH     = MATRAH + KDV_TUTARI
    Price with VAT (KDV_DURUM 2, Dahil), with k = 1 + KDV_ORANI / 100:
      g                = round2(gross)                    gross with VAT
      d1               = round2(g x ISKONTO_ORANI / 100)  first discount with VAT
      d2               = round2((g - d1) x ALT_ISK / 100) second discount with VAT
      KDVLI_MATRAH     = g - d1 - d2
      MATRAH           = round2(KDVLI_MATRAH / k)
      KDV_TUTARI       = KDVLI_MATRAH - MATRAH
      TUTAR            = round2(g / k)
      INDIRIM_TUTARI   = TUTAR - MATRAH
      ISK_TUTAR        = round2(d1 / k), or all of INDIRIM_TUTARI when d2 is 0
      ALT_ISK_TUTAR    = INDIRIM_TUTARI - ISK_TUTAR
    Both cases:
      SATIR_FIYAT      = MATRAH / MIKTAR rounded to 6 decimals, 0 when MIKTAR is 0
      SATIR_TUTAR      = KDVLI_MATRAH
    Exact numerics only, no floating point. The product is split into integer
    and fractional parts so that lines up to about 9e12 do not overflow.

  Due texts (computed when a movement is read)
    VADE        term from TARIH to VADE_TARIHI in days, like  30 gün
                (0 gün on the same day, negative when the due date lies
                before TARIH, empty text without a due date or without TARIH).
    VADE_GECEN  days past due as of CURRENT_DATE, like  12 gün  when
                VADE_TARIHI is before today, else empty text.

  References between tables are guarded by the program, not by foreign keys.
*/

CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR';
ALTER CHARACTER SET UTF8 SET DEFAULT COLLATION TR_TR;

CREATE SEQUENCE GEN_CARI_GRUP_ID;
CREATE SEQUENCE GEN_CARI_KART_ID;
CREATE SEQUENCE GEN_CARI_HAREKET_ID;
CREATE SEQUENCE GEN_HAREKET_DETAY_ID;
CREATE SEQUENCE GEN_STOK_KART_ID;
CREATE SEQUENCE GEN_TANIMLAR_ID;

/* Account groups as a tree. PR_PARENT NULL or -1 is the top level. */
CREATE TABLE CARI_GRUP (
  PR_ID     INTEGER NOT NULL,
  PR_PARENT INTEGER,
  PR_NAME   VARCHAR(100),
  CONSTRAINT PK_CARI_GRUP PRIMARY KEY (PR_ID)
);

/* Current accounts of customers and suppliers. */
CREATE TABLE CARI_KART (
  ID            INTEGER NOT NULL,
  CARI_KODU     VARCHAR(50),
  UNVANI        VARCHAR(150),
  OZEL_KOD      VARCHAR(50),
  TEL_NO_1      VARCHAR(30),
  TEL_NO_2      VARCHAR(30),
  FAKS_NO       VARCHAR(30),
  GSM_NO        VARCHAR(30),
  ADRES_1       VARCHAR(150),
  ADRES_2       VARCHAR(150),
  IL            VARCHAR(50),
  ILCE          VARCHAR(50),
  VERGI_DAIRESI VARCHAR(100),
  VERGI_NO      VARCHAR(30),
  /* Worked out from the movements: set once CARI_HAREKET exists (below). */
  TOPLAM_BORC   NUMERIC(18,2) COMPUTED BY (0),
  TOPLAM_ALACAK NUMERIC(18,2) COMPUTED BY (0),
  TOPLAM_BAKIYE NUMERIC(18,2) COMPUTED BY (0),
  BAKIYE_DURUM  VARCHAR(1) COMPUTED BY ('K'),
  YETKILI       VARCHAR(100),
  EMAIL         VARCHAR(150),
  WEB           VARCHAR(150),
  NOTLAR        BLOB SUB_TYPE TEXT,
  OZEL_ALAN_1   VARCHAR(100),
  OZEL_ALAN_2   VARCHAR(100),
  OZEL_ALAN_3   VARCHAR(100),
  CARI_GRUP_ID  INTEGER,
  /* 1 when the notes hold anything besides spaces, tabs and line breaks. */
  NOT_GOSTER    INTEGER COMPUTED BY (
    CASE
      WHEN NOTLAR IS NULL THEN 0
      WHEN CHAR_LENGTH(TRIM(REPLACE(REPLACE(REPLACE(NOTLAR,
             ASCII_CHAR(13), ''), ASCII_CHAR(10), ''), ASCII_CHAR(9), ''))) > 0 THEN 1
      ELSE 0
    END),
  /* e-Fatura: 1 when the account receives e-invoices, at its label ("urn:mail:...");
     0 or NULL when it does not (an account window writes every column it holds). */
  EFATURA_KULLANICI SMALLINT DEFAULT 0,
  EFATURA_ETIKETI   VARCHAR(100),
  CONSTRAINT PK_CARI_KART PRIMARY KEY (ID)
);

CREATE INDEX IX_CARI_KART_CARI_GRUP_ID ON CARI_KART (CARI_GRUP_ID);
-- By title first: the lists by title and searches on it use its leading
-- column. The balance lists group and sort the accounts by these four columns
-- in this order, so the server walks this index and hands over the first rows
-- at once instead of sorting every account first.
CREATE INDEX IX_CARI_KART_UNVANI ON CARI_KART (UNVANI, CARI_KODU, TEL_NO_1, GSM_NO);
CREATE INDEX IX_CARI_KART_CARI_KODU ON CARI_KART (CARI_KODU);
-- The account search finds titles and codes whatever their letter case, the
-- Turkish way (I/ı, İ/i): the typed text and the column are folded alike and
-- the column's fold is indexed.
CREATE INDEX IX_CARI_KART_UNVANI_ARAMA ON CARI_KART
  COMPUTED BY (LOWER(REPLACE(REPLACE(UNVANI, 'I', 'ı'), 'İ', 'i')));
CREATE INDEX IX_CARI_KART_CARI_KODU_ARAMA ON CARI_KART
  COMPUTED BY (LOWER(REPLACE(REPLACE(CARI_KODU, 'I', 'ı'), 'İ', 'i')));

/*
  Debit and credit movements of the accounts. Invoices are movements with
  ISLEM_YERI = F whose amounts come from their lines in HAREKET_DETAY.
  BORC_ALACAK: B debit, A credit, the dash for a movement without effect.
  EDIT_RECORD carries no data. The invoice lines update it onto itself so
  that the invoice totals are worked out again.
*/
CREATE TABLE CARI_HAREKET (
  ID              INTEGER NOT NULL,
  CARI_KART_ID    INTEGER,
  TARIH           DATE,
  ACIKLAMA        VARCHAR(250),
  EVRAK_TIPI      VARCHAR(50),
  EVRAK_NO        VARCHAR(50),
  BORC_ALACAK     VARCHAR(1),
  TUTAR           NUMERIC(18,2),
  BORC_TUTAR      NUMERIC(18,2) DEFAULT 0 NOT NULL,
  ALACAK_TUTAR    NUMERIC(18,2) DEFAULT 0 NOT NULL,
  YIL             INTEGER,
  AY              INTEGER,
  ISLEM_YERI      VARCHAR(10),
  VADE_TARIHI     DATE,
  VADE            VARCHAR(20) COMPUTED BY (
    CASE
      WHEN TARIH IS NULL OR VADE_TARIHI IS NULL THEN ''
      ELSE (VADE_TARIHI - TARIH) || ' gün'
    END),
  VADE_GECEN      VARCHAR(20) COMPUTED BY (
    CASE
      WHEN VADE_TARIHI < CURRENT_DATE THEN (CURRENT_DATE - VADE_TARIHI) || ' gün'
      ELSE ''
    END),
  BANKA           VARCHAR(100),
  SUBE            VARCHAR(100),
  HESAP_NO        VARCHAR(50),
  HESAP_SAHIBI    VARCHAR(150),
  NOTLAR          BLOB SUB_TYPE TEXT,
  OZEL_KOD_1      VARCHAR(100),
  OZEL_KOD_2      VARCHAR(100),
  OZEL_KOD_3      VARCHAR(100),
  KENDI_CIRO      VARCHAR(50),
  CIRO_EDEN       VARCHAR(150),
  BIRIM           VARCHAR(30),
  MIKTAR          NUMERIC(18,4),
  BIRIM_FIYAT     NUMERIC(18,6),
  EDIT_RECORD     SMALLINT,
  TOPLAM          NUMERIC(18,2),
  ISKONTO_TOPLAM  NUMERIC(18,2),
  MATRAH          NUMERIC(18,2),
  KDV_TOPLAM      NUMERIC(18,2),
  EKLEYEN         VARCHAR(50),
  EKLEME_TARIH    TIMESTAMP,
  DUZENLEYEN      VARCHAR(50),
  DUZENLEME_TARIH TIMESTAMP,
  /* e-Fatura: the invoice number (series, year, sequence) and ETTN given once
     when the invoice is first exported, or read from a received invoice; a
     return names the invoice it returns. */
  EFATURA_NO      VARCHAR(16),
  ETTN            VARCHAR(36),
  IADE_FATURA_NO  VARCHAR(16),
  IADE_FATURA_TARIHI DATE,
  CONSTRAINT PK_CARI_HAREKET PRIMARY KEY (ID)
);

/*
  The account totals, one indexed sum over the account's movements each.
  The balance and its state take one sum of the difference, not two.
*/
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
-- One account's movements by date and entry (statements, the account movement
-- window) come straight off this index instead of a sort of every movement. It
-- also serves every look-up by account alone (the account totals above): a
-- second index on CARI_KART_ID by itself would only make each insert slower.
CREATE INDEX IX_CARI_HAREKET_CARI_TARIH ON CARI_HAREKET (CARI_KART_ID, TARIH, ID);
CREATE INDEX IX_CARI_HAREKET_VADE_TARIHI ON CARI_HAREKET (VADE_TARIHI);
CREATE INDEX IX_CARI_HAREKET_TARIH ON CARI_HAREKET (TARIH);
-- The movement lists show the newest first ("order by ... id desc", "order by
-- tarih desc"); descending indexes let the server walk them in that order instead
-- of sorting the whole table before the first rows.
CREATE DESCENDING INDEX IX_CARI_HAREKET_ID_DESC ON CARI_HAREKET (ID);
CREATE DESCENDING INDEX IX_CARI_HAREKET_TARIH_DESC ON CARI_HAREKET (TARIH);

/*
  Invoice lines. KDV_DURUM: 1 the unit price excludes VAT (Hariç), 2 it
  includes VAT (Dahil). ISKONTO_ORANI, ALT_ISK and KDV_ORANI are percents.
  STOK_KART_ID 0 or NULL is a line without a stock card.
*/
CREATE TABLE HAREKET_DETAY (
  ID              INTEGER NOT NULL,
  CARI_HAREKET_ID INTEGER,
  TARIH           DATE,
  STOK_KART_ID    INTEGER,
  STOK_KODU       VARCHAR(50),
  STOK_ADI        VARCHAR(150),
  MIKTAR          NUMERIC(18,4),
  BIRIM           VARCHAR(30),
  BIRIM_FIYAT     NUMERIC(18,6),
  ISKONTO_ORANI   NUMERIC(9,4),
  ISK_TUTAR       NUMERIC(18,2),
  ALT_ISK         NUMERIC(9,4),
  ALT_ISK_TUTAR   NUMERIC(18,2),
  KDV_DURUM       INTEGER,
  KDV_ORANI       INTEGER,
  TUTAR           NUMERIC(18,2),
  KDV_TUTARI      NUMERIC(18,2),
  INDIRIM_TUTARI  NUMERIC(18,2),
  MATRAH          NUMERIC(18,2),
  KDVLI_MATRAH    NUMERIC(18,2),
  SATIR_FIYAT     NUMERIC(18,6),
  SATIR_TUTAR     NUMERIC(18,2),
  /* e-Fatura: the VAT exemption code of a 0 % line. */
  ISTISNA_KODU    VARCHAR(10),
  CONSTRAINT PK_HAREKET_DETAY PRIMARY KEY (ID)
);

CREATE INDEX IX_HAREKET_DETAY_HAREKET_ID ON HAREKET_DETAY (CARI_HAREKET_ID);

-- An e-invoice is stored once: a received one whose ETTN is here already is refused.
CREATE UNIQUE INDEX UQ_CARI_HAREKET_ETTN ON CARI_HAREKET (ETTN);

/*
  The last e-invoice number given per series and year. Numbers are given in
  the transaction that stores them on the invoice, so they stay gapless.
*/
CREATE TABLE EFATURA_SAYAC (
  SERI   VARCHAR(3) NOT NULL,
  YIL    INTEGER NOT NULL,
  SON_NO INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_EFATURA_SAYAC PRIMARY KEY (SERI, YIL)
);

/* Stock cards. KDV is the VAT percent, KDV_DURUM as on the invoice lines. */
CREATE TABLE STOK_KART (
  ID          INTEGER NOT NULL,
  STOK_KODU   VARCHAR(50),
  STOK_ADI    VARCHAR(150),
  KDV         INTEGER,
  BIRIM       VARCHAR(30),
  BIRIM_FIYAT NUMERIC(18,6),
  KDV_DURUM   INTEGER,
  OZEL_ALAN   VARCHAR(100),
  CONSTRAINT PK_STOK_KART PRIMARY KEY (ID)
);

CREATE INDEX IX_STOK_KART_STOK_KODU ON STOK_KART (STOK_KODU);

/* Company settings: captions of the free fields, decimals shown, VAT defaults. */
CREATE TABLE TANIMLAR (
  ID                       INTEGER NOT NULL,
  CARI_KART_OZEL_ALAN_1    VARCHAR(50),
  CARI_KART_OZEL_ALAN_2    VARCHAR(50),
  CARI_KART_OZEL_ALAN_3    VARCHAR(50),
  CARI_HAREKET_OZEL_ALAN_1 VARCHAR(50),
  CARI_HAREKET_OZEL_ALAN_2 VARCHAR(50),
  CARI_HAREKET_OZEL_ALAN_3 VARCHAR(50),
  PARA_ONDALIK             INTEGER,
  MIKTAR_ONDALIK           INTEGER,
  VARSAYILAN_KDV           INTEGER,
  VARSAYILAN_KDV_DURUM     INTEGER,
  EFATURA_SERI             VARCHAR(3),
  EFATURA_SENARYO          VARCHAR(20),
  CONSTRAINT PK_TANIMLAR PRIMARY KEY (ID)
);

SET TERM ^ ;

/*
  Amounts of one invoice line. The trigger on HAREKET_DETAY stores what this
  returns, and the program may call it to show a line before posting it.
  The arithmetic is written out at the top of this file.

  Exactness notes
  - NUMERIC(18,4) x NUMERIC(18,6) would carry 10 decimals and overflow above
    about 9.2e8, so quantity and price are split into integer part and
    fraction (same sign as the whole): whole quantity x price carries 6
    decimals, quantity fraction x whole price 4, and the product of the two
    fractions stays below 1 and is cut to 6 decimals towards zero.
  - A division or a cut towards zero that keeps at least one decimal more than
    the rounding needs does not change a half away from zero rounding, so
    round2(x / y) is written ROUND(x at 3 decimals / y, 2).
  - SATIR_FIYAT is found by long division on whole units, which stays exact
    for any line amount.
*/
CREATE OR ALTER PROCEDURE SATIR_HESAPLA (
  MIKTAR        NUMERIC(18,4),
  BIRIM_FIYAT   NUMERIC(18,6),
  ISKONTO_ORANI NUMERIC(9,4),
  ALT_ISK       NUMERIC(9,4),
  KDV_DURUM     INTEGER,
  KDV_ORANI     INTEGER)
RETURNS (
  TUTAR          NUMERIC(18,2),
  ISK_TUTAR      NUMERIC(18,2),
  ALT_ISK_TUTAR  NUMERIC(18,2),
  INDIRIM_TUTARI NUMERIC(18,2),
  MATRAH         NUMERIC(18,2),
  KDV_TUTARI     NUMERIC(18,2),
  KDVLI_MATRAH   NUMERIC(18,2),
  SATIR_FIYAT    NUMERIC(18,6),
  SATIR_TUTAR    NUMERIC(18,2))
AS
DECLARE Q NUMERIC(18,4);
DECLARE P NUMERIC(18,6);
DECLARE ISK NUMERIC(9,4);
DECLARE ALT NUMERIC(9,4);
DECLARE ORAN INTEGER;
DECLARE Q_TAM BIGINT;
DECLARE Q_KESIR NUMERIC(18,4);
DECLARE P_TAM BIGINT;
DECLARE P_KESIR NUMERIC(18,6);
DECLARE BRUT NUMERIC(18,2);
DECLARE D1 NUMERIC(18,2);
DECLARE D2 NUMERIC(18,2);
DECLARE BOLUNEN BIGINT;
DECLARE BOLEN BIGINT;
DECLARE BIRIM BIGINT;
DECLARE KALAN BIGINT;
DECLARE ISARET INTEGER;
DECLARE BASAMAK INTEGER;
BEGIN
  Q = COALESCE(MIKTAR, 0);
  P = COALESCE(BIRIM_FIYAT, 0);
  ISK = COALESCE(ISKONTO_ORANI, 0);
  ALT = COALESCE(ALT_ISK, 0);
  ORAN = COALESCE(KDV_ORANI, 0);

  Q_TAM = TRUNC(Q);
  Q_KESIR = Q - Q_TAM;
  P_TAM = TRUNC(P);
  P_KESIR = P - P_TAM;
  BRUT = ROUND(Q_TAM * P + Q_KESIR * P_TAM
               + CAST(TRUNC(Q_KESIR * P_KESIR, 6) AS NUMERIC(18,6)), 2);

  IF (KDV_DURUM IS NOT DISTINCT FROM 2) THEN
  BEGIN
    D1 = ROUND(BRUT * ISK / 100, 2);
    D2 = ROUND((BRUT - D1) * ALT / 100, 2);
    KDVLI_MATRAH = BRUT - D1 - D2;
    MATRAH = ROUND(CAST(KDVLI_MATRAH AS NUMERIC(18,3)) * 100 / (100 + ORAN), 2);
    KDV_TUTARI = KDVLI_MATRAH - MATRAH;
    TUTAR = ROUND(CAST(BRUT AS NUMERIC(18,3)) * 100 / (100 + ORAN), 2);
    INDIRIM_TUTARI = TUTAR - MATRAH;
    IF (D2 = 0) THEN
      ISK_TUTAR = INDIRIM_TUTARI;
    ELSE
      ISK_TUTAR = ROUND(CAST(D1 AS NUMERIC(18,3)) * 100 / (100 + ORAN), 2);
    ALT_ISK_TUTAR = INDIRIM_TUTARI - ISK_TUTAR;
  END
  ELSE
  BEGIN
    TUTAR = BRUT;
    ISK_TUTAR = ROUND(TUTAR * ISK / 100, 2);
    ALT_ISK_TUTAR = ROUND((TUTAR - ISK_TUTAR) * ALT / 100, 2);
    INDIRIM_TUTARI = ISK_TUTAR + ALT_ISK_TUTAR;
    MATRAH = TUTAR - INDIRIM_TUTARI;
    KDV_TUTARI = ROUND(CAST(MATRAH AS NUMERIC(18,3)) * ORAN / 100, 2);
    KDVLI_MATRAH = MATRAH + KDV_TUTARI;
  END

  /* SATIR_FIYAT = MATRAH / MIKTAR: whole units (cents over ten-thousandths),
     eight quotient digits after the integer quotient, the ninth decides the
     rounding. */
  IF (Q = 0) THEN
    SATIR_FIYAT = 0;
  ELSE
  BEGIN
    BOLUNEN = MATRAH * 100;
    BOLEN = Q * 10000;
    ISARET = SIGN(BOLUNEN) * SIGN(BOLEN);
    BOLUNEN = ABS(BOLUNEN);
    BOLEN = ABS(BOLEN);
    BIRIM = BOLUNEN / BOLEN;
    KALAN = MOD(BOLUNEN, BOLEN);
    BASAMAK = 0;
    WHILE (BASAMAK < 8) DO
    BEGIN
      KALAN = KALAN * 10;
      BIRIM = BIRIM * 10 + KALAN / BOLEN;
      KALAN = MOD(KALAN, BOLEN);
      BASAMAK = BASAMAK + 1;
    END
    IF (KALAN * 2 >= BOLEN) THEN
      BIRIM = BIRIM + 1;
    SATIR_FIYAT = ISARET * BIRIM * 0.000001;
  END

  SATIR_TUTAR = KDVLI_MATRAH;
  SUSPEND;
END^

/* ---- Keys drawn from the generators when a row arrives without one ---- */

CREATE TRIGGER CARI_GRUP_BI FOR CARI_GRUP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.PR_ID IS NULL) THEN
    NEW.PR_ID = NEXT VALUE FOR GEN_CARI_GRUP_ID;
END^

CREATE TRIGGER STOK_KART_BI FOR STOK_KART
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_STOK_KART_ID;
END^

CREATE TRIGGER TANIMLAR_BI FOR TANIMLAR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_TANIMLAR_ID;
END^

/* ---- Accounts ---- */

CREATE TRIGGER CARI_KART_BI FOR CARI_KART
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CARI_KART_ID;
END^

/* ---- Movements ---- */

CREATE TRIGGER CARI_HAREKET_BI FOR CARI_HAREKET
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CARI_HAREKET_ID;
END^

/*
  An invoice carries the sums of its lines, whatever the client posted.
  Runs before the debit/credit split below so that the split sees the new
  TUTAR. Other movements keep the TUTAR the client wrote.
*/
CREATE TRIGGER CARI_HAREKET_BIU_FATURA FOR CARI_HAREKET
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF (NEW.ISLEM_YERI = 'F') THEN
    SELECT COALESCE(SUM(D.TUTAR), 0),
           COALESCE(SUM(D.INDIRIM_TUTARI), 0),
           COALESCE(SUM(D.MATRAH), 0),
           COALESCE(SUM(D.KDV_TUTARI), 0),
           COALESCE(SUM(D.KDVLI_MATRAH), 0)
      FROM HAREKET_DETAY D
     WHERE D.CARI_HAREKET_ID = NEW.ID
      INTO NEW.TOPLAM, NEW.ISKONTO_TOPLAM, NEW.MATRAH, NEW.KDV_TOPLAM, NEW.TUTAR;
END^

/* Splits TUTAR into its debit or credit column and dates the row. */
CREATE TRIGGER CARI_HAREKET_BIU_TUTAR FOR CARI_HAREKET
ACTIVE BEFORE INSERT OR UPDATE POSITION 20
AS
BEGIN
  NEW.BORC_TUTAR = 0;
  NEW.ALACAK_TUTAR = 0;
  IF (NEW.BORC_ALACAK = 'B') THEN
    NEW.BORC_TUTAR = COALESCE(NEW.TUTAR, 0);
  ELSE IF (NEW.BORC_ALACAK = 'A') THEN
    NEW.ALACAK_TUTAR = COALESCE(NEW.TUTAR, 0);
  NEW.YIL = EXTRACT(YEAR FROM NEW.TARIH);
  NEW.AY = EXTRACT(MONTH FROM NEW.TARIH);
END^

/*
  A deleted movement takes its invoice lines with it. The line triggers then
  find no movement to update, which is what they expect.
*/
CREATE TRIGGER CARI_HAREKET_AD_DETAY FOR CARI_HAREKET
ACTIVE AFTER DELETE POSITION 10
AS
BEGIN
  DELETE FROM HAREKET_DETAY WHERE CARI_HAREKET_ID = OLD.ID;
END^

/* ---- Invoice lines ---- */

CREATE TRIGGER HAREKET_DETAY_BI FOR HAREKET_DETAY
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_HAREKET_DETAY_ID;
END^

/*
  Card values arrive when the line gets its card: on insert, or when an update
  moves the line to another card. An update that keeps the card keeps what the
  user typed over them. A NULL on the card leaves the line value as it is.
  The card KDV_DURUM goes with its price, so that a price that includes VAT
  is read as one.
  A line without a date takes the date of its movement.
*/
CREATE TRIGGER HAREKET_DETAY_BIU_STOK FOR HAREKET_DETAY
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
DECLARE V_BULUNDU INTEGER;
DECLARE V_KODU VARCHAR(50);
DECLARE V_ADI VARCHAR(150);
DECLARE V_BIRIM VARCHAR(30);
DECLARE V_FIYAT NUMERIC(18,6);
DECLARE V_KDV INTEGER;
DECLARE V_DURUM INTEGER;
BEGIN
  IF (COALESCE(NEW.STOK_KART_ID, 0) <> 0
      AND (INSERTING OR NEW.STOK_KART_ID IS DISTINCT FROM OLD.STOK_KART_ID)) THEN
  BEGIN
    SELECT 1, S.STOK_KODU, S.STOK_ADI, S.BIRIM, S.BIRIM_FIYAT, S.KDV, S.KDV_DURUM
      FROM STOK_KART S
     WHERE S.ID = NEW.STOK_KART_ID
      INTO V_BULUNDU, V_KODU, V_ADI, V_BIRIM, V_FIYAT, V_KDV, V_DURUM;
    IF (V_BULUNDU = 1) THEN
    BEGIN
      NEW.STOK_KODU = COALESCE(V_KODU, NEW.STOK_KODU);
      NEW.STOK_ADI = COALESCE(V_ADI, NEW.STOK_ADI);
      NEW.BIRIM = COALESCE(V_BIRIM, NEW.BIRIM);
      NEW.BIRIM_FIYAT = COALESCE(V_FIYAT, NEW.BIRIM_FIYAT);
      NEW.KDV_ORANI = COALESCE(V_KDV, NEW.KDV_ORANI);
      NEW.KDV_DURUM = COALESCE(V_DURUM, NEW.KDV_DURUM);
    END
  END

  IF (NEW.TARIH IS NULL) THEN
    SELECT H.TARIH FROM CARI_HAREKET H WHERE H.ID = NEW.CARI_HAREKET_ID INTO NEW.TARIH;
END^

CREATE TRIGGER HAREKET_DETAY_BIU_TUTAR FOR HAREKET_DETAY
ACTIVE BEFORE INSERT OR UPDATE POSITION 20
AS
BEGIN
  EXECUTE PROCEDURE SATIR_HESAPLA(NEW.MIKTAR, NEW.BIRIM_FIYAT, NEW.ISKONTO_ORANI,
                                  NEW.ALT_ISK, NEW.KDV_DURUM, NEW.KDV_ORANI)
    RETURNING_VALUES NEW.TUTAR, NEW.ISK_TUTAR, NEW.ALT_ISK_TUTAR, NEW.INDIRIM_TUTARI,
                     NEW.MATRAH, NEW.KDV_TUTARI, NEW.KDVLI_MATRAH, NEW.SATIR_FIYAT,
                     NEW.SATIR_TUTAR;
END^

/*
  A changed line makes its invoice work out its totals again: the no-op
  update of EDIT_RECORD runs CARI_HAREKET_BIU_FATURA, and the account totals,
  summed from the movements, follow. A line moved to another movement
  updates both. A movement deleted already is simply not found.
*/
CREATE TRIGGER HAREKET_DETAY_AIUD FOR HAREKET_DETAY
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.CARI_HAREKET_ID IS NOT DISTINCT FROM OLD.CARI_HAREKET_ID
        AND NEW.TUTAR = OLD.TUTAR
        AND NEW.INDIRIM_TUTARI = OLD.INDIRIM_TUTARI
        AND NEW.MATRAH = OLD.MATRAH
        AND NEW.KDV_TUTARI = OLD.KDV_TUTARI
        AND NEW.KDVLI_MATRAH = OLD.KDVLI_MATRAH) THEN
      EXIT;

  IF (UPDATING OR DELETING) THEN
    UPDATE CARI_HAREKET SET EDIT_RECORD = EDIT_RECORD WHERE ID = OLD.CARI_HAREKET_ID;

  IF (INSERTING OR (UPDATING AND NEW.CARI_HAREKET_ID IS DISTINCT FROM OLD.CARI_HAREKET_ID)) THEN
    UPDATE CARI_HAREKET SET EDIT_RECORD = EDIT_RECORD WHERE ID = NEW.CARI_HAREKET_ID;
END^

SET TERM ; ^

/*
  Cheques and promissory notes in the portfolio. Every received ÇEK or SENET
  movement (side A) and every paper of our own given away (side B with
  KENDI_CIRO = KENDİ) is a paper here, kept by the trigger on CARI_HAREKET
  below whatever window or import wrote the movement. Movements a portfolio
  action writes carry ISLEM_YERI = CS and never make papers of their own.
    YONU   A received, V our own paper given
    DURUM  the state as shown: Portföyde, Ciro Edildi, Tahsilde, Teminatta,
           Tahsil Edildi, Karşılıksız, İade Edildi, Verildi, Ödendi
  CEK_SENET_HAREKET is each paper's history: one row per action, the first
  one when the paper came in. Rows of one action on several papers share
  ISLEM_NO; CARI_HAREKET_ID and IADE_HAREKET_ID are the movements it wrote.
*/
CREATE SEQUENCE GEN_CEK_SENET_ID;
CREATE SEQUENCE GEN_CEK_SENET_HAREKET_ID;
CREATE SEQUENCE GEN_CEK_SENET_ISLEM_NO;

CREATE TABLE CEK_SENET (
  ID                INTEGER NOT NULL,
  TURU              VARCHAR(10) NOT NULL,
  YONU              VARCHAR(1) NOT NULL,
  SERI_NO           VARCHAR(50),
  BORCLU            VARCHAR(150),
  BANKA             VARCHAR(100),
  SUBE              VARCHAR(100),
  HESAP_NO          VARCHAR(50),
  VADE_TARIHI       DATE,
  TUTAR             NUMERIC(18,2) DEFAULT 0 NOT NULL,
  CARI_KART_ID      INTEGER,
  CARI_HAREKET_ID   INTEGER,
  DURUM             VARCHAR(20) NOT NULL,
  DURUM_KODU        SMALLINT DEFAULT 0 NOT NULL,
  DURUM_TARIHI      DATE,
  BULUNDUGU_YER     VARCHAR(150),
  CIRO_CARI_KART_ID INTEGER,
  CONSTRAINT PK_CEK_SENET PRIMARY KEY (ID)
);

CREATE INDEX IX_CEK_SENET_CARI_HAREKET_ID ON CEK_SENET (CARI_HAREKET_ID);
-- The portfolio lists a state's papers by due date, and the due page finds a day's papers.
CREATE INDEX IX_CEK_SENET_DURUM_VADE ON CEK_SENET (DURUM, VADE_TARIHI);
CREATE INDEX IX_CEK_SENET_VADE_TARIHI ON CEK_SENET (VADE_TARIHI);

CREATE TABLE CEK_SENET_HAREKET (
  ID              INTEGER NOT NULL,
  CEK_SENET_ID    INTEGER NOT NULL,
  ISLEM_NO        INTEGER,
  TARIH           DATE,
  ISLEM           VARCHAR(30),
  ONCEKI_DURUM    VARCHAR(20),
  DURUM           VARCHAR(20),
  CARI_KART_ID    INTEGER,
  BANKA           VARCHAR(100),
  CARI_HAREKET_ID INTEGER,
  IADE_HAREKET_ID INTEGER,
  KULLANICI       VARCHAR(50),
  KAYIT_ZAMANI    TIMESTAMP,
  ACIKLAMA        VARCHAR(250),
  CONSTRAINT PK_CEK_SENET_HAREKET PRIMARY KEY (ID)
);

CREATE INDEX IX_CEK_SENET_HAREKET_KAGIT ON CEK_SENET_HAREKET (CEK_SENET_ID, ID);
CREATE INDEX IX_CEK_SENET_HAREKET_ISLEM_NO ON CEK_SENET_HAREKET (ISLEM_NO);
CREATE INDEX IX_CEK_SENET_HAREKET_HAREKET ON CEK_SENET_HAREKET (CARI_HAREKET_ID);
CREATE INDEX IX_CEK_SENET_HAREKET_IADE ON CEK_SENET_HAREKET (IADE_HAREKET_ID);

CREATE EXCEPTION E_CEK_SENET_ISLEM_GORMUS
  'Bu hareketin çek/senedi portföyde işlem görmüş: tutarı, vadesi, hesabı, türü ve tarafı değiştirilemez, hareket silinemez.';
CREATE EXCEPTION E_CEK_SENET_HAREKETI
  'Bu hareketi bir çek/senet işlemi yazdı: tutarı, tarafı ve hesabı değiştirilemez, hareket silinemez.';

SET TERM ^ ;

CREATE TRIGGER CEK_SENET_BI FOR CEK_SENET
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CEK_SENET_ID;
END^

/*
  DURUM_KODU is the state's number in the order the portfolio shows them
  (0 for a text it does not know), so its sums need no text comparison.
*/
CREATE TRIGGER CEK_SENET_BIU_DURUM FOR CEK_SENET
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  NEW.DURUM_KODU = DECODE(NEW.DURUM, 'Portföyde', 1, 'Tahsilde', 2, 'Teminatta', 3, 'Ciro Edildi', 4, 'Verildi', 5,
                          'Tahsil Edildi', 6, 'Karşılıksız', 7, 'İade Edildi', 8, 'Ödendi', 9, 0);
END^

CREATE TRIGGER CEK_SENET_HAREKET_BI FOR CEK_SENET_HAREKET
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_CEK_SENET_HAREKET_ID;
  IF (NEW.KAYIT_ZAMANI IS NULL) THEN
    NEW.KAYIT_ZAMANI = CURRENT_TIMESTAMP;
END^

/*
  Keeps the papers of the movements. A paper nobody acted on yet follows its
  movement (it comes, changes and goes with it); one that moved on in the
  portfolio keeps its amount, due date, account and kind, and so does a
  movement an action wrote.
*/
CREATE TRIGGER CARI_HAREKET_AIUD_CEK_SENET FOR CARI_HAREKET
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 30
AS
DECLARE YON VARCHAR(1);
DECLARE KAGIT INTEGER;
DECLARE KAGIT_YONU VARCHAR(1);
DECLARE ADIM INTEGER;
DECLARE PARA_DEGISTI SMALLINT = 0;
BEGIN
  IF (UPDATING) THEN
  BEGIN
    IF (NEW.EVRAK_TIPI IS NOT DISTINCT FROM OLD.EVRAK_TIPI AND NEW.BORC_ALACAK IS NOT DISTINCT FROM OLD.BORC_ALACAK
        AND NEW.KENDI_CIRO IS NOT DISTINCT FROM OLD.KENDI_CIRO AND NEW.ISLEM_YERI IS NOT DISTINCT FROM OLD.ISLEM_YERI
        AND NEW.TUTAR IS NOT DISTINCT FROM OLD.TUTAR AND NEW.VADE_TARIHI IS NOT DISTINCT FROM OLD.VADE_TARIHI
        AND NEW.CARI_KART_ID IS NOT DISTINCT FROM OLD.CARI_KART_ID AND NEW.EVRAK_NO IS NOT DISTINCT FROM OLD.EVRAK_NO
        AND NEW.BANKA IS NOT DISTINCT FROM OLD.BANKA AND NEW.SUBE IS NOT DISTINCT FROM OLD.SUBE
        AND NEW.HESAP_NO IS NOT DISTINCT FROM OLD.HESAP_NO AND NEW.HESAP_SAHIBI IS NOT DISTINCT FROM OLD.HESAP_SAHIBI
        AND NEW.TARIH IS NOT DISTINCT FROM OLD.TARIH) THEN
      EXIT;
    IF (NEW.EVRAK_TIPI IS DISTINCT FROM OLD.EVRAK_TIPI OR NEW.BORC_ALACAK IS DISTINCT FROM OLD.BORC_ALACAK
        OR NEW.KENDI_CIRO IS DISTINCT FROM OLD.KENDI_CIRO OR NEW.ISLEM_YERI IS DISTINCT FROM OLD.ISLEM_YERI
        OR NEW.TUTAR IS DISTINCT FROM OLD.TUTAR OR NEW.VADE_TARIHI IS DISTINCT FROM OLD.VADE_TARIHI
        OR NEW.CARI_KART_ID IS DISTINCT FROM OLD.CARI_KART_ID) THEN
      PARA_DEGISTI = 1;
  END

  IF (NOT INSERTING AND OLD.ISLEM_YERI = 'CS' AND (DELETING OR PARA_DEGISTI = 1)) THEN
    IF (EXISTS (SELECT 1 FROM CEK_SENET_HAREKET WHERE CARI_HAREKET_ID = OLD.ID)
        OR EXISTS (SELECT 1 FROM CEK_SENET_HAREKET WHERE IADE_HAREKET_ID = OLD.ID)) THEN
      EXCEPTION E_CEK_SENET_HAREKETI;

  IF (NOT DELETING) THEN
    IF (NEW.ISLEM_YERI IS DISTINCT FROM 'CS' AND NEW.EVRAK_TIPI IN ('ÇEK', 'SENET')) THEN
    BEGIN
      IF (NEW.BORC_ALACAK = 'A') THEN
        YON = 'A';
      ELSE IF (NEW.BORC_ALACAK = 'B' AND NEW.KENDI_CIRO = 'KENDİ') THEN
        YON = 'V';
    END

  IF (NOT INSERTING) THEN
  BEGIN
    SELECT FIRST 1 ID, YONU FROM CEK_SENET WHERE CARI_HAREKET_ID = OLD.ID INTO KAGIT, KAGIT_YONU;
    IF (KAGIT IS NOT NULL) THEN
    BEGIN
      SELECT COUNT(*) FROM CEK_SENET_HAREKET WHERE CEK_SENET_ID = :KAGIT INTO ADIM;
      IF (ADIM > 1 AND (DELETING OR PARA_DEGISTI = 1)) THEN
        EXCEPTION E_CEK_SENET_ISLEM_GORMUS;
      IF (DELETING OR YON IS DISTINCT FROM KAGIT_YONU) THEN
      BEGIN
        DELETE FROM CEK_SENET_HAREKET WHERE CEK_SENET_ID = :KAGIT;
        DELETE FROM CEK_SENET WHERE ID = :KAGIT;
        KAGIT = NULL;
      END
    END
  END
  IF (YON IS NULL) THEN
    EXIT;

  IF (KAGIT IS NULL) THEN
  BEGIN
    INSERT INTO CEK_SENET (TURU, YONU, SERI_NO, BORCLU, BANKA, SUBE, HESAP_NO, VADE_TARIHI, TUTAR, CARI_KART_ID,
                           CARI_HAREKET_ID, DURUM, DURUM_TARIHI)
    VALUES (NEW.EVRAK_TIPI, :YON, NEW.EVRAK_NO,
            COALESCE(NULLIF(TRIM(NEW.HESAP_SAHIBI), ''),
                     IIF(:YON = 'A', (SELECT UNVANI FROM CARI_KART WHERE ID = NEW.CARI_KART_ID), NULL)),
            NEW.BANKA, NEW.SUBE, NEW.HESAP_NO, NEW.VADE_TARIHI, COALESCE(NEW.TUTAR, 0), NEW.CARI_KART_ID,
            NEW.ID, TRIM(IIF(:YON = 'A', 'Portföyde', 'Verildi')), NEW.TARIH)
    RETURNING ID INTO KAGIT;
    INSERT INTO CEK_SENET_HAREKET (CEK_SENET_ID, TARIH, ISLEM, DURUM, CARI_KART_ID, CARI_HAREKET_ID, KULLANICI)
    VALUES (:KAGIT, NEW.TARIH, TRIM(IIF(:YON = 'A', 'Alındı', 'Verildi')), TRIM(IIF(:YON = 'A', 'Portföyde', 'Verildi')),
            NEW.CARI_KART_ID, NEW.ID, COALESCE(NEW.DUZENLEYEN, NEW.EKLEYEN, CURRENT_USER));
  END
  ELSE
    UPDATE CEK_SENET
       SET TURU = NEW.EVRAK_TIPI, SERI_NO = NEW.EVRAK_NO,
           BORCLU = COALESCE(NULLIF(TRIM(NEW.HESAP_SAHIBI), ''),
                             IIF(:YON = 'A', (SELECT UNVANI FROM CARI_KART WHERE ID = NEW.CARI_KART_ID), NULL)),
           BANKA = NEW.BANKA, SUBE = NEW.SUBE, HESAP_NO = NEW.HESAP_NO, VADE_TARIHI = NEW.VADE_TARIHI,
           TUTAR = COALESCE(NEW.TUTAR, 0), CARI_KART_ID = NEW.CARI_KART_ID
     WHERE ID = :KAGIT
       AND (TURU IS DISTINCT FROM NEW.EVRAK_TIPI OR SERI_NO IS DISTINCT FROM NEW.EVRAK_NO
            OR BANKA IS DISTINCT FROM NEW.BANKA OR SUBE IS DISTINCT FROM NEW.SUBE
            OR HESAP_NO IS DISTINCT FROM NEW.HESAP_NO OR VADE_TARIHI IS DISTINCT FROM NEW.VADE_TARIHI
            OR TUTAR IS DISTINCT FROM COALESCE(NEW.TUTAR, 0) OR CARI_KART_ID IS DISTINCT FROM NEW.CARI_KART_ID
            OR NEW.HESAP_SAHIBI IS DISTINCT FROM OLD.HESAP_SAHIBI);
END^

SET TERM ; ^

/*
  The one settings row of a new company. Its key is the first value of the
  new sequence, 1, so the sequence already stands past it.
*/
INSERT INTO TANIMLAR (ID, CARI_KART_OZEL_ALAN_1, CARI_KART_OZEL_ALAN_2, CARI_KART_OZEL_ALAN_3,
                      CARI_HAREKET_OZEL_ALAN_1, CARI_HAREKET_OZEL_ALAN_2, CARI_HAREKET_OZEL_ALAN_3,
                      PARA_ONDALIK, MIKTAR_ONDALIK, VARSAYILAN_KDV, VARSAYILAN_KDV_DURUM)
VALUES (NEXT VALUE FOR GEN_TANIMLAR_ID, 'Özel Alan 1', 'Özel Alan 2', 'Özel Alan 3',
        'Özel Alan 1', 'Özel Alan 2', 'Özel Alan 3',
        2, 2, 20, 1);
