/*
  Company registry database (FIRMA.FDB).

  Holds the list of companies the program knows (each company lives in its own
  database file, named by DATA_YOL) and the program users with their rights.

  Runs on an already created database whose default character set is UTF8.
  Company titles sort by the Turkish alphabet through the TR_TR collation.

  Keys: the client draws them from GEN_FIRMA_TANIM_ID before it inserts. Both
  tables share that one generator. When a row arrives without a key the
  BEFORE INSERT triggers draw it.
*/

CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR';
ALTER CHARACTER SET UTF8 SET DEFAULT COLLATION TR_TR;

CREATE SEQUENCE GEN_FIRMA_TANIM_ID;

CREATE TABLE FIRMA_TANIM (
  ID            INTEGER NOT NULL,
  FIRMA_KODU    VARCHAR(30),
  UNVANI        VARCHAR(150),
  ADRES_1       VARCHAR(150),
  ADRES_2       VARCHAR(150),
  POSTA_KODU    VARCHAR(20),
  ILCE          VARCHAR(50),
  IL            VARCHAR(50),
  TELEFON_1     VARCHAR(30),
  TELEFON_2     VARCHAR(30),
  FAKS          VARCHAR(30),
  GSM           VARCHAR(30),
  VERGI_DAIRESI VARCHAR(100),
  VERGI_NO      VARCHAR(30),
  WEB_ADRESI    VARCHAR(150),
  EMAIL_ADRESI  VARCHAR(150),
  OZEL_ALAN_1   VARCHAR(100),
  OZEL_ALAN_2   VARCHAR(100),
  OZEL_ALAN_3   VARCHAR(100),
  OZEL_ALAN_4   VARCHAR(100),
  DATA_YOL      VARCHAR(1000),
  NOTLAR        BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_FIRMA_TANIM PRIMARY KEY (ID)
);

/*
  Rights are the texts True and False. SIFRE holds an Argon2id hash string
  (the encoded form with its parameters and salt), never a plain password.
*/
CREATE TABLE KULLANICI (
  ID            INTEGER NOT NULL,
  KULLANICI_ADI VARCHAR(50),
  SIFRE         VARCHAR(255),
  EKLE          VARCHAR(5) DEFAULT 'False',
  SIL           VARCHAR(5) DEFAULT 'False',
  DEGISTIR      VARCHAR(5) DEFAULT 'False',
  INCELE        VARCHAR(5) DEFAULT 'False',
  YONETICI      VARCHAR(5) DEFAULT 'False',
  CONSTRAINT PK_KULLANICI PRIMARY KEY (ID)
);

SET TERM ^ ;

CREATE TRIGGER FIRMA_TANIM_BI FOR FIRMA_TANIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

/* A right left empty on insert is a right not given. */
CREATE TRIGGER KULLANICI_BI FOR KULLANICI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
  NEW.EKLE = COALESCE(NEW.EKLE, 'False');
  NEW.SIL = COALESCE(NEW.SIL, 'False');
  NEW.DEGISTIR = COALESCE(NEW.DEGISTIR, 'False');
  NEW.INCELE = COALESCE(NEW.INCELE, 'False');
  NEW.YONETICI = COALESCE(NEW.YONETICI, 'False');
END^

SET TERM ; ^

/*
  Rules the registry keeps whoever writes it, so that two computers acting at
  the same moment cannot break them.

  Company codes and user names are unique as the program compares them: without
  the blanks around them, letter for letter (byte for byte, not by collation).
*/
CREATE UNIQUE INDEX UQ_FIRMA_TANIM_KODU ON FIRMA_TANIM
  COMPUTED BY (CAST(TRIM(FIRMA_KODU) AS VARCHAR(120) CHARACTER SET OCTETS));
CREATE UNIQUE INDEX UQ_KULLANICI_ADI ON KULLANICI
  COMPUTED BY (CAST(TRIM(KULLANICI_ADI) AS VARCHAR(200) CHARACTER SET OCTETS));

CREATE EXCEPTION E_SON_YONETICI
  'Son yönetici silinemez ve yönetici yetkisi kaldırılamaz. Önce başka bir kullanıcıyı yönetici yapınız.';

SET TERM ^ ;

/*
  There is always an administrator. Removing one (deleting the row or taking
  the right) first writes the rows of the administrators that remain, which
  locks them, and then counts them: two transactions removing the last two
  administrators each need the row the other one holds, so one of them is
  refused and both cannot commit.
*/
CREATE TRIGGER KULLANICI_YONETICI_AUD FOR KULLANICI
ACTIVE AFTER UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (OLD.YONETICI = 'True' AND (DELETING OR NEW.YONETICI IS DISTINCT FROM 'True')) THEN
  BEGIN
    UPDATE KULLANICI SET YONETICI = YONETICI WHERE YONETICI = 'True' AND ID <> OLD.ID;
    IF (NOT EXISTS (SELECT 1 FROM KULLANICI WHERE YONETICI = 'True' AND ID <> OLD.ID)) THEN
      EXCEPTION E_SON_YONETICI;
  END
END^

SET TERM ; ^

/*
  Company databases being made. A program records the base file name of a new
  company database here, committed in a transaction of its own, before it
  creates the file, with its registry connection (CURRENT_CONNECTION), and
  removes the row once a FIRMA_TANIM row names the file or the file is gone
  again. A row whose connection is no longer attached was left by a program
  that stopped half way: the next program that lists or adds companies drops
  its file, unless a company is registered under the name. A registry made
  before this table existed gets it from an upgrade step (steps/registry/).
*/
CREATE SEQUENCE GEN_YARIM_VERI_TABANI_ID;

CREATE TABLE YARIM_VERI_TABANI (
  ID           BIGINT NOT NULL,
  DATA_YOL     VARCHAR(1000) NOT NULL,
  BAGLANTI_NO  BIGINT NOT NULL,
  PROGRAM      VARCHAR(255),
  BASLANGIC    TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_YARIM_VERI_TABANI PRIMARY KEY (ID)
);
