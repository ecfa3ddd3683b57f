// The caps that keep a hostile file from costing more than a sane one.
#include "xfile_test_support.h"

#include <child_within.h>
#include <scratch_dir.h>
#include <xfile/flatten.h>
#include <xfile/writer.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace xfile {
namespace {

TEST(ReadLimits, CapObjectsValuesAndDepth) {
  // Three objects, three values and two levels of nesting. Each limit below is tried at exactly
  // what the file needs, which must pass, and at one less, which must fail.
  const auto file = test::TextFile("A { 1; 2; B { 3; } } C { }");
  struct Case {
    ReadLimits limits;
    bool ok;
    const char* message;
  };
  for (const Case& c : {Case{{.maxObjects = 3}, true, ""}, Case{{.maxObjects = 2}, false, "more data objects"},
                        Case{{.maxValues = 3}, true, ""}, Case{{.maxValues = 2}, false, "more values"},
                        Case{{.maxDepth = 2}, true, ""}, Case{{.maxDepth = 1}, false, "nested too deeply"}}) {
    auto document = ParseDocument(file, c.limits);
    EXPECT_EQ(document.ok(), c.ok) << c.message;
    if (!document.ok()) {
      EXPECT_NE(document.error().message.find(c.message), std::string::npos) << document.error().message;
    }
  }
}

TEST(ReadLimits, CapTheFileSize) {
  const auto path = duopanel::test::ScratchDir() / "big.x";
  {
    std::ofstream out(path, std::ios::binary);
    // The header line is 17 bytes and the spaces 1000, so the file has 1017 bytes and is just over
    // the limit of 1000 used below. The inner scope closes the stream, so everything is on disk
    // before the first read.
    out << "xof 0302txt 0032\n" << std::string(1000, ' ');
  }
  // The same file passes under the default limits, so the refusal below comes from its size and
  // not from its content.
  EXPECT_TRUE(ReadDocument(path).ok());
  auto refused = ReadDocument(path, {.maxFileBytes = 1000});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::BadFile);
  EXPECT_NE(refused.error().message.find("larger than the reader accepts"), std::string::npos);
}

bool Mentions(const Error& error, const char* text) { return error.message.find(text) != std::string::npos; }

// Small files that used to build hundreds of megabytes (see make_fixtures.py).
TEST(ReadBudget, StopsTheBombFilesWhileTheyAreSmall) {
  for (const char* name : {"bomb-templates.tzip.x", "bomb-references.tzip.x"}) {
    auto document = ReadDocument(test::FixturePath(name));
    ASSERT_FALSE(document.ok()) << name;
    EXPECT_EQ(document.error().kind, ErrorKind::BadFile);
    EXPECT_TRUE(Mentions(document.error(), "builds more than the reader accepts")) << document.error().message;
  }
  // 2000 placements of a mesh of 1000 faces: within every count limit, but
  // flattening would build two million faces from 15 KB.
  auto scene = LoadScene(test::FixturePath("bomb-faces.txt.x"));
  // The refusal must come from the scene and not from parsing, which is why the message looked for
  // begins with "scene".
  ASSERT_FALSE(scene.ok());
  EXPECT_EQ(scene.error().kind, ErrorKind::BadFile);
  EXPECT_TRUE(Mentions(scene.error(), "scene builds more than the reader accepts")) << scene.error().message;
}

TEST(ReadBudget, GrowsWithTheInputUpToItsCap) {
  // 700 KB of text that builds 5 MB of values and a mesh of 3 MB, flattened.
  std::string body = "Mesh m { 100000; ";
  // Seven characters give three values, so the body is about 700,000 bytes long and holds some
  // 300,000 numbers.
  for (int i = 0; i < 100000; ++i) body += "1;2;3;,";
  body += " 0; }";
  const auto file = test::TextFile(body);
  struct Case {
    ReadLimits limits;
    bool ok;
  };
  // One byte per input byte allows about 700 KB, too little for 5 MB of values; 16 allow about 11
  // MB, which is enough. A minimum of 16 MB rescues the rate of 1, and a cap of 1 MB defeats a
  // rate of 64 that would otherwise allow about 45 MB.
  for (const Case& c : {Case{{}, true},
                        Case{{.builtBytesPerInputByte = 1, .minBuiltBytes = 0}, false},
                        Case{{.builtBytesPerInputByte = 16, .minBuiltBytes = 0}, true},
                        Case{{.builtBytesPerInputByte = 1, .minBuiltBytes = 16 << 20}, true},
                        Case{{.builtBytesPerInputByte = 64, .maxBuiltBytes = 1 << 20}, false}}) {
    auto document = ParseDocument(file, c.limits);
    EXPECT_EQ(document.ok(), c.ok) << c.limits.builtBytesPerInputByte << " " << c.limits.maxBuiltBytes;
    if (document.ok()) {
      // The scene is built from what parsing left of the budget, so a case that passes must have
      // room for both steps.
      auto scene = ExtractScene(*document);
      EXPECT_TRUE(scene.ok()) << scene.error().message;
    }
  }
}

TEST(ReadBudget, WhatTheDocumentLeavesBoundsTheScene) {
  auto document = ParseDocument(test::TextFile("Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"));
  ASSERT_TRUE(document.ok());
  // Parsing has to charge something: a file this small gets the minimum budget, and less than that
  // must remain.
  EXPECT_LT(document->budgetLeft, ReadLimits{}.minBuiltBytes);
  // Shrinking the remainder by hand makes extraction fail on a document that parsed without
  // trouble, which shows that it draws on this field and not on a fresh budget.
  document->budgetLeft = 100;
  auto scene = ExtractScene(*document);
  ASSERT_FALSE(scene.ok());
  EXPECT_TRUE(Mentions(scene.error(), "scene builds more")) << scene.error().message;
}

// The address space the process uses now, in bytes.
[[maybe_unused]] std::size_t AddressSpaceInUse() {
  // The first number in statm is the total size of the process in pages, hence the multiplication
  // by the page size.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Memory that runs out is a failed read, not an abort. A child process is
// held to 256 MB more address space than it uses and given a budget far
// beyond that.
TEST(ReadBudget, RunningOutOfMemoryIsABadFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process on a failed allocation";
#else
  // Ten million references, about 700 MB once read.
  std::string body = "Header h{1;}\nFrame f{";
  // Ten million times the three characters of "{h}" is 30 million bytes, plus a little for the
  // closing lines. Reserving them avoids repeated regrowth.
  body.reserve(body.size() + 30'000'010);
  for (int i = 0; i < 10'000'000; ++i) body += "{h}";
  body += "}\n";
  const auto file = test::TextFile(body);
  body = {};
  // At a rate of 2^20 per input byte the 2^40 cap decides, so the budget is about a terabyte and
  // real memory runs out long before it.
  const ReadLimits unbounded{.maxFileBytes = std::size_t{1} << 40,
                             .builtBytesPerInputByte = std::size_t{1} << 20,
                             .maxBuiltBytes = std::size_t{1} << 40};
  // The limit is set in a child because it stays for the life of a process and would starve the
  // tests that follow.
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t most = AddressSpaceInUse() + (std::size_t{256} << 20);
    const rlimit limit{most, most};
    // The exit code tells the parent what happened: 10 if the limit could not be set, 1 if the
    // parse succeeded, 2 if it failed with another message and 0 if it failed as it should.
    // Leaving by _exit skips the exit handlers and buffered output inherited from the test
    // program.
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    auto document = ParseDocument(file, unbounded);
    if (document.ok()) _exit(1);
    _exit(Mentions(document.error(), "not enough memory") ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal, as an abort would do, has no exit code, so this is checked before
  // the code is read.
  ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(ReadDocument, AFifoIsRefusedWithoutBlocking) {
  const auto path = duopanel::test::ScratchDir() / "fifo.x";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The attempt
  // runs in a child with a time limit, so a reader that blocks fails this test without hanging the
  // whole run.
  EXPECT_EQ(duopanel::test::RunInChildWithin(std::chrono::seconds(20),
                                             [&] {
                                               auto document = ReadDocument(path);
                                               return !document.ok() && Mentions(document.error(), "not a regular file")
                                                          ? 0
                                                          : 1;
                                             }),
            0);
}

TEST(SceneMesh, NormalsOfAMeshWithoutFacesSurviveASave) {
  // A fuzzer find: MeshNormals with normals but no faces, in a faceless mesh.
  auto scene = test::SceneOfText("Mesh { 1; 0;0;0;; 0; MeshNormals { 1; 0;1;0;; 0; } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  // Normals must count as present although no face uses them; otherwise the round trip below could
  // lose them on both sides and still compare equal.
  ASSERT_TRUE(scene->meshes[0].HasNormals());
  auto text = FormatText(*scene);
  ASSERT_TRUE(text.ok());
  auto document = ParseDocument(test::Bytes(*text));
  ASSERT_TRUE(document.ok());
  auto again = ExtractScene(*document);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->meshes, scene->meshes);
}

}  // namespace
}  // namespace xfile
