-- The lottery database. The program never creates, alters or drops these objects;
-- the makedb tool lays them down once in a new, keyed database file.

-- One row per prize, drawn in the order of Sort. AUTOINCREMENT keeps ids growing: an id
-- is never given twice, so a winner's PrizeID cannot come to point at a newer prize.
create table tb_Prize (
  id         integer primary key autoincrement,
  Title      text    not null default '',
  AllNum     integer not null default 1,
  PerNum     integer not null default 1,
  PrizeTitle text    not null default '',
  PicName    text             default null,
  Sort       integer not null default 0
);

-- One row per participant, in the order of entry. PrizeID is the id of the prize won, or NULL.
create table tb_Name (
  id      integer primary key autoincrement,
  Title   text    not null,
  PicName text             default null,
  PrizeID integer          default null
);

-- Title lookups ignore ASCII letter case; the winners of a prize are counted and cleared by PrizeID.
create index ix_Name_LowerTitle on tb_Name(lower(Title));
create index ix_Name_PrizeID on tb_Name(PrizeID);
create index ix_Prize_Sort on tb_Prize(Sort);

-- Every prize with the number of its winners so far (0 when none).
create view vb_Prize_HadNum as
select p.id         as id,
       p.Title      as Title,
       p.AllNum     as AllNum,
       p.PerNum     as PerNum,
       p.PrizeTitle as PrizeTitle,
       p.PicName    as PicName,
       p.Sort       as Sort,
       (select count(*) from tb_Name n where n.PrizeID = p.id) as HadNum
  from tb_Prize p;
