/*
 * Checks a wrapper over SQLite: bound values stay data, errors come out as SqliteError, data
 * outlives the connection, and new files are readable by their owner alone. A statement is
 * prepared, bound, then run or stepped, and needs a Reset before it is bound and run again.
 */
#include "platform/Sqlite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace plat {
namespace {

TEST(Sqlite, BoundParametersStayValues) {
  SqliteDatabase db(":memory:");
  db.ExecFixed("CREATE TABLE t(name TEXT PRIMARY KEY, n INTEGER);");
  auto insert = db.Prepare("INSERT INTO t(name, n) VALUES (?1, ?2)");
  // Pasted into the SQL text this would end the INSERT and drop the table; bound, it is only a
  // name.
  const std::string hostile = "x'); DROP TABLE t; --";
  insert.Bind(1, hostile).Bind(2, 42).Run();
  insert.Reset();
  // The explicit length keeps the zero byte and the b after it. The first two bytes are not valid
  // UTF-8 and must still come back unchanged.
  insert.Bind(1, std::string_view("\xaa\xa9\0b", 4)).Bind(2, -1).Run();
  // Counts the rows of the latest statement, not the two inserted in all.
  EXPECT_EQ(db.Changes(), 1);

  auto select = db.Prepare("SELECT name, n FROM t ORDER BY n");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), std::string("\xaa\xa9\0b", 4));
  EXPECT_EQ(select.ColumnInt(1), -1);
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), hostile);
  EXPECT_FALSE(select.Step());
}

TEST(Sqlite, ErrorsThrow) {
  SqliteDatabase db(":memory:");
  db.ExecFixed("CREATE TABLE t(name TEXT PRIMARY KEY);");
  auto insert = db.Prepare("INSERT INTO t VALUES (?1)");
  insert.Bind(1, "a").Run();
  insert.Reset();
  // Outside EXPECT_THROW because binding a duplicate key is fine; the constraint fails when the
  // statement runs.
  insert.Bind(1, "a");
  EXPECT_THROW(insert.Run(), SqliteError);  // constraint
  EXPECT_THROW(db.Prepare("SELEC nothing"), SqliteError);
  // Text after the first statement is refused, not silently skipped.
  EXPECT_THROW(db.Prepare("SELECT 1; DROP TABLE t"), SqliteError);
  EXPECT_THROW(SqliteDatabase("/nonexistent-dir/x/y.db"), SqliteError);
}

TEST(Sqlite, FileKeepsData) {
  eontest::TempDir dir;
  const auto path = dir.Path() / "plat-sqlite-test.db";
  {
    // The inner scope closes this connection, so the value below has to come from the file.
    SqliteDatabase db(path.string());
    db.ExecFixed("CREATE TABLE t(v INTEGER);");
    db.Prepare("INSERT INTO t VALUES (?1)").Bind(1, 7).Run();
    EXPECT_EQ(db.LastInsertRowId(), 1);
  }
  SqliteDatabase again(path.string());
  auto s = again.Prepare("SELECT v FROM t");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.ColumnInt(0), 7);
}

TEST(Sqlite, NewFilesAreTheOwnersOnly) {
  const auto dir = std::filesystem::temp_directory_path() / "plat-sqlite-mode";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const mode_t previous = ::umask(0);  // even a permissive umask leaves others out
  {
    SqliteDatabase db((dir / "new.db").string());
    // The transaction stays open so that the journal is still on disk when its mode is read.
    db.ExecFixed("CREATE TABLE t(v INTEGER); BEGIN; INSERT INTO t VALUES (1);");
    // The rollback journal exists during the transaction and takes the file's mode.
    struct stat journal {};
    ASSERT_EQ(::stat((dir / "new.db-journal").c_str(), &journal), 0);
    EXPECT_EQ(journal.st_mode & 0777, 0600u);
    db.ExecFixed("COMMIT;");
  }
  // A file that exists keeps the mode its owner gave it.
  std::ofstream(dir / "old.db").close();
  ::chmod((dir / "old.db").c_str(), 0640);
  { SqliteDatabase db((dir / "old.db").string()); }
  ::umask(previous);
  struct stat made {
  }, kept{};
  ASSERT_EQ(::stat((dir / "new.db").c_str(), &made), 0);
  ASSERT_EQ(::stat((dir / "old.db").c_str(), &kept), 0);
  EXPECT_EQ(made.st_mode & 0777, 0600u);
  EXPECT_EQ(kept.st_mode & 0777, 0640u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plat
