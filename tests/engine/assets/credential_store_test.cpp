/*
 * Checks that the credential store keeps each value in its own file, readable by the owner alone,
 * and that values stay out of the log. The store works under a root folder in a ".credentials"
 * subfolder and derives file names from the hex digits of the key. The tests look at the files and
 * modes on disk as well as at what get() returns.
 */
#include "engine/assets/credential_store.h"

#include <sys/stat.h>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public testsupport::TempDirTest {};

// Returns only the nine permission bits and follows links.
unsigned modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(CredentialStoreTest, StoresOwnerOnlyFilesNamedByHexKey) {
  engine::CredentialStore store(dir_);
  ASSERT_TRUE(store.set("pw", "s3cret-value"));
  const fs::path file = dir_ / ".credentials" / "7077";  // hex of "pw"
  EXPECT_EQ(store.fileFor("pw"), file);
  EXPECT_EQ(readFile(file), "s3cret-value");
  EXPECT_EQ(modeOf(dir_ / ".credentials"), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(filesIn(dir_ / ".credentials"), std::vector<std::string>{"7077"});  // no temp file left
  EXPECT_EQ(store.get("pw"), "s3cret-value");
  // Setting a key again replaces the value and must not loosen the file mode.
  ASSERT_TRUE(store.set("pw", "second"));
  EXPECT_EQ(store.get("pw"), "second");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_TRUE(store.remove("pw"));
  // The second removal finds nothing and reports that with false.
  EXPECT_FALSE(store.remove("pw"));
  EXPECT_FALSE(store.get("pw").has_value());
  // Keys with path characters stay inside the folder.
  ASSERT_TRUE(store.set("../x", "v"));
  EXPECT_EQ(store.fileFor("../x").parent_path(), dir_ / ".credentials");
  EXPECT_FALSE(anyLogContains("s3cret-value"));
}

TEST_F(CredentialStoreTest, TightensALooseFolderAndNeverLogsValues) {
  fs::create_directories(dir_ / ".credentials");
  // Opens the existing folder to everyone, so the 0700 below shows that set() tightens a folder it
  // did not create.
  fs::permissions(dir_ / ".credentials", fs::perms::all);
  engine::CredentialStore store(dir_);
  ASSERT_TRUE(store.set("k", "v"));
  EXPECT_EQ(modeOf(dir_ / ".credentials"), 0700u);

  // A failed write (the root is a file) is logged without the value.
  writeFile(dir_ / "plain-file", "x");
  engine::CredentialStore blocked(dir_ / "plain-file");
  EXPECT_FALSE(blocked.set("k", "top-secret-value"));
  EXPECT_GE(countLogs(engine::LogType::Error, "[CredentialStore]"), 1);
  EXPECT_FALSE(anyLogContains("top-secret-value"));
  // A store without a root folder refuses to write, and that path must not log the value either.
  engine::CredentialStore unset;
  EXPECT_FALSE(unset.set("k", "top-secret-value"));
  EXPECT_FALSE(anyLogContains("top-secret-value"));
}

}  // namespace
