-- e-faturanın ETTN'si bir kez saklanır
/*
  Apart from the step before: an index cannot be made on a column added in
  its own transaction.
*/
--@ unless index UQ_CARI_HAREKET_ETTN
CREATE UNIQUE INDEX UQ_CARI_HAREKET_ETTN ON CARI_HAREKET (ETTN);
