// StereoPhoto: the two eye pictures of a stereo photograph, and the ways a
// user's files hold them.
//
//   - a pair of files, one per eye, each a BMP, PNG or JPEG picture (told by
//     its contents, not its name);
//   - an MPO file: the first two pictures, left then right;
//   - a JPS file: one JPEG picture, the right eye in its left half and the
//     left eye in its right half (the cross-eyed order the format has);
//   - one picture with both eyes side by side or over and under, in a
//     layout the caller names.
//
// Every loader reads everything before it gives anything back: a file that
// cannot be read, or is damaged or hostile, raises PhotoError naming the
// file and saying why, and the caller's pictures stay as they were.
//
// Loaders share nothing: any thread may call them, each on its own photo.
#pragma once

#include "picture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace photos {

struct StereoPhoto {
  Picture left;
  Picture right;
};

// How one picture holds both eyes.
enum class PairLayout {
  kLeftRight,  // left eye in the left half
  kRightLeft,  // right eye in the left half (JPS)
  kOverUnder,  // left eye in the top half
};

// The layout names the demo's options take: "left-right", "right-left",
// "over-under"; nothing for any other word.
std::optional<PairLayout> LayoutByName(std::string_view name);

// The largest file a loader reads.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

// One picture file of any of the three formats.
Picture LoadPicture(const std::filesystem::path& file);

// A pair of picture files.
StereoPhoto LoadStereoPair(const std::filesystem::path& leftFile, const std::filesystem::path& rightFile);

// Whether the file's name says it is a stereo file of its own: .mpo or .jps
// (in any case).
bool IsStereoFileName(const std::filesystem::path& file);

// An .mpo or .jps file, told by its name.
StereoPhoto LoadStereoFile(const std::filesystem::path& file);

// One picture file (of any format) split by `layout`.
StereoPhoto LoadStereoFile(const std::filesystem::path& file, PairLayout layout);

// The same from bytes in memory; `name` is the file name errors give.
StereoPhoto DecodeMpo(std::span<const std::uint8_t> bytes, const std::string& name);
StereoPhoto DecodeJps(std::span<const std::uint8_t> bytes, const std::string& name);
Picture DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name);

// The two halves of `picture` by `layout`; an odd column or row in the
// middle belongs to neither eye. `name` is for the error of a picture too
// small to split.
StereoPhoto SplitPicture(const Picture& picture, PairLayout layout, const std::string& name);

}  // namespace photos
