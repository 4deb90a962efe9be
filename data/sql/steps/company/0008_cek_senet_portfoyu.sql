-- çek ve senet portföyü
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
--@ unless generator GEN_CEK_SENET_ID
CREATE SEQUENCE GEN_CEK_SENET_ID;
--@ unless generator GEN_CEK_SENET_HAREKET_ID
CREATE SEQUENCE GEN_CEK_SENET_HAREKET_ID;
--@ unless generator GEN_CEK_SENET_ISLEM_NO
CREATE SEQUENCE GEN_CEK_SENET_ISLEM_NO;

--@ unless table CEK_SENET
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

--@ unless index IX_CEK_SENET_CARI_HAREKET_ID
CREATE INDEX IX_CEK_SENET_CARI_HAREKET_ID ON CEK_SENET (CARI_HAREKET_ID);
-- The portfolio lists a state's papers by due date, and the due page finds a day's papers.
--@ unless index IX_CEK_SENET_DURUM_VADE
CREATE INDEX IX_CEK_SENET_DURUM_VADE ON CEK_SENET (DURUM, VADE_TARIHI);
--@ unless index IX_CEK_SENET_VADE_TARIHI
CREATE INDEX IX_CEK_SENET_VADE_TARIHI ON CEK_SENET (VADE_TARIHI);

--@ unless table CEK_SENET_HAREKET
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

--@ unless index IX_CEK_SENET_HAREKET_KAGIT
CREATE INDEX IX_CEK_SENET_HAREKET_KAGIT ON CEK_SENET_HAREKET (CEK_SENET_ID, ID);
--@ unless index IX_CEK_SENET_HAREKET_ISLEM_NO
CREATE INDEX IX_CEK_SENET_HAREKET_ISLEM_NO ON CEK_SENET_HAREKET (ISLEM_NO);
--@ unless index IX_CEK_SENET_HAREKET_HAREKET
CREATE INDEX IX_CEK_SENET_HAREKET_HAREKET ON CEK_SENET_HAREKET (CARI_HAREKET_ID);
--@ unless index IX_CEK_SENET_HAREKET_IADE
CREATE INDEX IX_CEK_SENET_HAREKET_IADE ON CEK_SENET_HAREKET (IADE_HAREKET_ID);

--@ always
CREATE OR ALTER EXCEPTION E_CEK_SENET_ISLEM_GORMUS
  'Bu hareketin çek/senedi portföyde işlem görmüş: tutarı, vadesi, hesabı, türü ve tarafı değiştirilemez, hareket silinemez.';
--@ always
CREATE OR ALTER EXCEPTION E_CEK_SENET_HAREKETI
  'Bu hareketi bir çek/senet işlemi yazdı: tutarı, tarafı ve hesabı değiştirilemez, hareket silinemez.';
