// Files on disk: reading by path, and replacing a file so that a failed write
// leaves the old one as it was.
#include "bmp_builder.h"
#include "pixel_probe.h"
#include "scratch_dir.h"

#include <win32/bmp.h>

#include <child_within.h>

#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make the end-of-stream iterator. A file that cannot be opened gives no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Spill(const fs::path& path, const Bytes& bytes) {
  // Opening this way cuts an existing file to nothing first, so the file ends up holding just
  // `bytes`.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order; sorting makes the names comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// A row has 9 bytes, 3 pixels of 3 bytes each. With shade 40, row 0 holds 40 to 48 and row 1 holds
// 50 to 58; as no value repeats, swapped rows, columns or channels would show.
win32::PixelBufferPtr SmallPicture(std::uint8_t shade) {
  auto pixels = win32::PixelBuffer::Create(3, 2, win32::PixelFormat::Rgb24());
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 9; ++i) pixels->Row(y)[i] = static_cast<std::uint8_t>(shade + 10 * y + i);
  return pixels;
}

TEST(BmpFile, WritesAndReadsBack) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "picture.bmp";
  auto pixels = SmallPicture(40);
  ASSERT_TRUE(win32::WriteBmpFile(path, *pixels).ok());
  auto image = win32::ReadBmpFile(path);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(bmp_test::PixelGrid(*image->pixels), bmp_test::PixelGrid(*pixels));
  // The picture alone in the folder shows that nothing temporary was left behind by the write.
  EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"picture.bmp"});
}

TEST(BmpFile, ReplacesAnExistingFileWhole) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "picture.bmp";
  // The old content is far longer than a 3 x 2 picture needs, so writing over it without cutting
  // it off would leave a tail of 'x' bytes.
  Spill(path, Bytes(5000, 'x'));
  ASSERT_TRUE(win32::WriteBmpFile(path, *SmallPicture(1)).ok());
  EXPECT_EQ(Slurp(path), *win32::EncodeBmp(*SmallPicture(1)));
  EXPECT_EQ(Entries(path.parent_path()), std::vector<std::string>{"picture.bmp"});
}

TEST(BmpFile, GivesANewFileTheUsualPermissions) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "picture.bmp";
  // The mask is fixed so that the result does not depend on who runs the test: 0666 without 022 is
  // 0644. It belongs to the whole process, so it is put back before the checks, which may leave
  // the test early.
  const mode_t previous = ::umask(022);
  const auto status = win32::WriteBmpFile(path, *SmallPicture(1));
  ::umask(previous);
  ASSERT_TRUE(status.ok()) << status.error();
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(BmpFile, AFailedEncodeLeavesTheOldFile) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "picture.bmp";
  ASSERT_TRUE(win32::WriteBmpFile(path, *SmallPicture(1)).ok());
  const Bytes before = Slurp(path);
  // A buffer without a picture cannot be encoded, so the write fails while a good file already
  // stands at the path. That file must keep every byte, and the message must name the path.
  win32::PixelBuffer empty;
  const auto status = win32::WriteBmpFile(path, empty);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
  EXPECT_EQ(Slurp(path), before);
}

TEST(BmpFile, AFailedRenameLeavesNoTemporaryFile) {
  const bmp_test::ScratchDir scratch;
  const fs::path dir = scratch.path();
  const fs::path target = dir / "occupied";
  // A file cannot be renamed over a directory, so the write gets as far as its last step and fails
  // there. By then the new content is already in a temporary file, which has to be removed again.
  fs::create_directory(target);
  Spill(target / "keep", Bytes{1, 2, 3});
  const auto status = win32::WriteBmpFile(target, *SmallPicture(1));
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find("cannot replace"), std::string::npos) << status.error();
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"occupied"});
  EXPECT_EQ(Slurp(target / "keep"), (Bytes{1, 2, 3}));
}

TEST(BmpFile, NamesThePathWhenTheFolderIsMissing) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "no-such-folder" / "picture.bmp";
  const auto status = win32::WriteBmpFile(path, *SmallPicture(1));
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().find(path.string()), std::string::npos) << status.error();
}

TEST(BmpFile, ReadingExplainsWhatWentWrong) {
  const bmp_test::ScratchDir scratch;
  const fs::path dir = scratch.path();
  Spill(dir / "broken.bmp", Bytes{'B', 'M', 1, 2, 3});
  // Each message must contain both the path and the reason. The folder counts as existing but not
  // as a regular file, and the five bytes of broken.bmp end before the 14-byte file header does.
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {dir / "missing.bmp", "cannot open: No such file or directory"},
      {dir, "not a regular file"},
      {dir / "broken.bmp", "too short"},
  };
  for (const auto& c : cases) {
    auto image = win32::ReadBmpFile(c.path);
    ASSERT_FALSE(image.ok()) << c.path;
    EXPECT_NE(image.error().find(c.path.string()), std::string::npos) << image.error();
    EXPECT_NE(image.error().find(c.error), std::string::npos) << image.error();
  }
}

TEST(BmpFile, AFifoIsRefusedWithoutBlocking) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "left.bmp";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO to read can wait forever for a writer, so the read runs in a child process with
  // a time bound. It returns 0 only if the read was refused for the expected reason.
  EXPECT_EQ(duopanel::test::RunInChildWithin(std::chrono::seconds(20),
                                             [&] {
                                               auto image = win32::ReadBmpFile(path);
                                               return !image.ok() && image.error().find("not a regular file") !=
                                                                         std::string::npos
                                                          ? 0
                                                          : 1;
                                             }),
            0);
}

TEST(BmpFile, RefusesFilesFarLargerThanAnyBitmapItAccepts) {
  const bmp_test::ScratchDir scratch;
  const fs::path path = scratch / "large.bmp";
  Spill(path, Bytes{'B', 'M'});
  fs::resize_file(path, std::uint64_t{17} << 20);  // sparse: past the 16 MiB allowed beyond the pixels
  // The limit comes to 16 bytes of pixels plus 16 MiB, or 16777232 bytes, and the file has
  // 17825792. The expected message is about size, although the content after "BM" is no valid
  // header either.
  auto image = win32::ReadBmpFile(path, {.maxPixelBytes = 16});
  ASSERT_FALSE(image.ok());
  EXPECT_NE(image.error().find("more than any bitmap"), std::string::npos) << image.error();
}

}  // namespace
