/*
 * Ray-traces a scene once for each eye and writes the two views as BMP files. RenderEye builds the
 * eye's camera, shares the rows out among threads and fills three parallel arrays: packed colour,
 * object index and distance. RenderRows averages several rays per pixel through Shade, which
 * lights what one ray hits and fades it into haze, and Pack turns the average into an integer.
 * WriteStereoPair sends each image through ToPixelBuffer to the BMP writer, left eye first.
 */
#include "pairgen/renderer.h"

#include <win32/bmp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace pairgen {
namespace {

constexpr int kSamplesPerSide = 3;
constexpr double kHazeDistance = 90.0;  // metres at which 1 - 1/e of the colour is haze

struct Shaded {
  Vec3 colour;
  int object = -1;
  // A ray that meets only sky keeps these defaults: no object and an infinite distance.
  float distance = std::numeric_limits<float>::infinity();
};

Shaded Shade(const Scene& scene, const Ray& ray) {
  const std::optional<Hit> hit = scene.Trace(ray);
  if (!hit) return {scene.SkyColour(ray.direction)};

  const Vec3 sun = scene.SunDirection();
  const double facing = std::max(0.0, Dot(hit->normal, sun));
  // The shadow ray starts 1e-4 off the surface so that it does not hit the face it leaves. The sun
  // is only a direction, so a hit at any distance casts a shadow.
  const bool lit = facing > 0 && !scene.Blocked(Ray{hit->point + hit->normal * 1e-4, sun},
                                                std::numeric_limits<double>::infinity());
  // Light from the sky above, more on faces turned up.
  const double skyLight = 0.32 + 0.13 * hit->normal.y;
  const Vec3 surface = scene.SurfaceColour(*hit);
  // The factor can pass 1, up to 0.45 + 0.78 = 1.23 for a face turned straight up under an
  // overhead sun. Clamping waits until Pack.
  Vec3 colour = surface * (skyLight + (lit ? 0.78 * facing : 0.0));

  const Material& material = scene.Objects()[static_cast<std::size_t>(hit->object)].material;
  if (lit && material.shininess > 0) {
    const Vec3 halfway = Normalize(sun - ray.direction);
    const double highlight = std::pow(std::max(0.0, Dot(hit->normal, halfway)), material.shininess);
    colour += Vec3{1, 1, 1} * (0.45 * highlight);
  }
  const double haze = 1.0 - std::exp(-hit->distance / kHazeDistance);
  colour = Mix(colour, scene.SkyColour(Vec3{0, 0.02, 1}), haze);
  return {colour, hit->object, static_cast<float>(hit->distance)};
}

// Clamps each channel to 0..1, rounds it to a byte and packs them as 0xRRGGBB: (1, 0.5, 0) becomes
// 0xFF8000.
std::uint32_t Pack(Vec3 colour) {
  auto channel = [](double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  return channel(colour.x) << 16 | channel(colour.y) << 8 | channel(colour.z);
}

void RenderRows(const Scene& scene, const EyeCamera& camera, EyeImage& image, int firstRow, int rowStep) {
  for (int y = firstRow; y < image.height; y += rowStep) {
    for (int x = 0; x < image.width; ++x) {
      Vec3 sum;
      for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
          const double px = x + (sx + 0.5) / kSamplesPerSide, py = y + (sy + 0.5) / kSamplesPerSide;
          sum += Shade(scene, camera.RayThrough(px, py)).colour;
        }
      }
      // Object indices cannot be averaged, so index and distance both come from the one ray
      // through the pixel's centre.
      const Shaded centre = Shade(scene, camera.RayThrough(x + 0.5, y + 0.5));
      const std::size_t i = image.Index(x, y);
      image.pixels[i] = Pack(sum * (1.0 / (kSamplesPerSide * kSamplesPerSide)));
      image.objects[i] = centre.object;
      image.distances[i] = centre.distance;
    }
  }
}

}  // namespace

EyeImage RenderEye(const Scene& scene, const StereoRig& rig, Eye eye, int width, int height) {
  EyeImage image;
  image.width = width;
  image.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.pixels.assign(count, 0);
  image.objects.assign(count, -1);
  image.distances.assign(count, std::numeric_limits<float>::infinity());
  const EyeCamera camera(rig, eye, width, height);

  // Rows interleaved over the cores; each thread writes only its own rows.
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
  std::vector<std::thread> workers;
  // The calling thread takes share 0 itself, so workers start at 1. With 4 threads, worker 1 draws
  // rows 1, 5, 9 and so on.
  for (int t = 1; t < threads; ++t)
    workers.emplace_back(RenderRows, std::cref(scene), std::cref(camera), std::ref(image), t, threads);
  RenderRows(scene, camera, image, 0, threads);
  // The workers hold references to the local image and camera, so they must all end before this
  // function returns.
  for (std::thread& worker : workers) worker.join();
  return image;
}

win32::PixelBufferPtr ToPixelBuffer(const EyeImage& image) {
  auto buffer = win32::PixelBuffer::Create(image.width, image.height, win32::PixelFormat::Rgb24());
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = buffer->Row(y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.PixelAt(x, y);
      row[x * 3 + 0] = static_cast<std::uint8_t>(p);        // blue
      row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);   // green
      row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);  // red
    }
  }
  return buffer;
}

bool WriteStereoPair(const std::filesystem::path& folder, const Scene& scene, const StereoRig& rig, int width,
                     int height, std::string* error) {
  for (Eye eye : {Eye::Left, Eye::Right}) {
    const std::filesystem::path path = folder / (eye == Eye::Left ? "left.bmp" : "right.bmp");
    const win32::BmpStatus status =
        win32::WriteBmpFile(path, *ToPixelBuffer(RenderEye(scene, rig, eye, width, height)));
    // Stops at the first failure; if only the right image fails, left.bmp stays on disk.
    if (!status) {
      if (error) *error = "Cannot write " + path.string() + ": " + status.error();
      return false;
    }
  }
  return true;
}

}  // namespace pairgen
