// Frame time of the software rasteriser on a lit, textured, Gouraud-shaded
// torus of about 50 000 triangles at 1024 x 768 (into a 32-bit target, and
// into a dithered 16-bit one), and (when built with OSMesa) of the same
// scene through Mesa's fixed-function pipeline, with the ratio of the 32-bit
// frame times at the end.
//
// Mesa runs on llvmpipe with one thread unless GALLIUM_DRIVER or
// LP_NUM_THREADS say otherwise, so that both renderers use one core.
// DUOPANEL_BENCH_DUMP=<folder> writes the last frame of each as a PPM file.
#include <benchmark/benchmark.h>

#include <raster/renderer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#ifdef DUOPANEL_HAVE_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

// The benchmarks draw one generated torus, built on first use and then only read. RenderFrames
// serves the rasteriser's variants, which differ in formats, dither and minification filter, while
// the OSMesa benchmark repeats the same camera, light and texture in GL calls. Both do their setup
// before the timed loop and turn the torus a little further each frame. The reporter collects
// times by function name while the benchmarks run, and main looks two of them up afterwards to
// print the ratio.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kRings = 226, kSides = 112;  // 2 * 226 * 112 = 50 624 triangles
constexpr float kPi = std::numbers::pi_v<float>;

struct Scene {
  std::vector<raster::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<raster::Argb> texels;  // 256 x 256
  raster::Matrix view, projection;
  // The way the light travels, not the way to the light; the GL code negates it.
  raster::Vec3 lightDirection = raster::Normalize({-0.4f, -0.6f, 1.0f});

  // With row vectors the left matrix applies first: a fixed tilt about X, then the spin about Y.
  // Frame 0 has the tilt alone and frame 100 has turned by 1 radian.
  raster::Matrix World(int frame) const {
    return raster::Matrix::RotationX(0.9f) * raster::Matrix::RotationY(0.01f * static_cast<float>(frame));
  }
};

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    const float major = 1.0f, minor = 0.42f;
    // Both loops include their end value, so the seam vertices exist twice: 227 * 113 = 25 651 in
    // all. The two copies share a position but need different texture coordinates, u = 0 at the
    // start and u = 8 at the end.
    for (int i = 0; i <= kRings; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kRings;
      for (int j = 0; j <= kSides; ++j) {
        const float b = 2 * kPi * static_cast<float>(j) / kSides;
        raster::Vertex v;
        // Of unit length by construction, so it serves as the normal and, scaled by `minor`, as
        // the offset from the ring's centre line. At a = b = 0 the vertex lies at x = 1.42.
        const raster::Vec3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
        v.position = {std::cos(a) * major + n.x * minor, n.y * minor, std::sin(a) * major + n.z * minor};
        v.normal = n;
        v.u = 8.0f * static_cast<float>(i) / kRings;
        v.v = 2.0f * static_cast<float>(j) / kSides;
        s.vertices.push_back(v);
      }
    }
    for (int i = 0; i < kRings; ++i)
      for (int j = 0; j < kSides; ++j) {
        // Each ring holds 113 vertices, and `b` is the same side on the next ring. For i = 1, j =
        // 2 that gives a = 115 and b = 228, and the triangles 115, 116, 228 and 228, 116, 229.
        // Both wind the same way, which back-face culling depends on.
        const std::uint32_t a = static_cast<std::uint32_t>(i * (kSides + 1) + j);
        const std::uint32_t b = a + kSides + 1;
        s.indices.insert(s.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
      }
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // Squares of 32 texels. Texel (40, 10) gives 1 + 0, which is odd, so it takes the gradient
        // colour: red 40 + 20 = 60, green 60 + 5 = 65, blue 200.
        const bool check = ((x / 32) + (y / 32)) % 2 == 0;
        const std::uint32_t r = check ? 230 : 40 + static_cast<std::uint32_t>(x) / 2;
        const std::uint32_t g = check ? 200 : 60 + static_cast<std::uint32_t>(y) / 2;
        s.texels.push_back(raster::MakeArgb(255, r, g, check ? 120 : 200));
      }
    // The torus reaches 1.42 from the origin, so seen from 2.6 away it lies between depths 1.18
    // and 4.02, inside the near and far planes at 0.5 and 10 for every rotation.
    s.view = raster::Matrix::LookAtLH({0, 0, -2.6f}, {0, 0, 0}, {0, 1, 0});
    s.projection = raster::Matrix::PerspectiveFovLH(kPi / 3, static_cast<float>(kWidth) / kHeight, 0.5f, 10);
    return s;
  }();
  return scene;
}

// Expects 32-bit pixels with blue in the lowest byte, at the benchmark's fixed size. It quietly
// does nothing when the folder variable is unset or empty, or when the file cannot be opened.
void WritePpm(const char* name, const std::uint8_t* bgra, std::ptrdiff_t pitch, bool bottomUp) {
  const char* folder = std::getenv("DUOPANEL_BENCH_DUMP");
  if (folder == nullptr || *folder == 0) return;
  const std::string path = std::string(folder) + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // For a bottom-up image the first row written is the last in memory, row 767, since PPM starts
    // at the top.
    const std::uint8_t* row = bgra + (bottomUp ? kHeight - 1 - y : y) * pitch;
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t rgb[3] = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  std::fclose(f);
}

// Renders the scene frame after frame into a target of the given formats.
void RenderFrames(benchmark::State& state, raster::ColorFormat format, raster::DepthFormat depthFormat,
                  bool dither, const char* dumpName,
                  raster::TextureFilter minFilter = raster::TextureFilter::Linear) {
  const Scene& scene = TheScene();
  const int bytes = raster::BytesPerPixel(format);
  std::vector<std::uint8_t> color(static_cast<std::size_t>(kWidth) * kHeight * bytes);
  // Four bytes per pixel are enough for either depth format; with Depth16 the pitch is halved and
  // only the first half is used.
  std::vector<std::uint32_t> depth(kWidth * kHeight);
  // The targets point into the vectors above, which must not be resized while the renderer draws.
  raster::ColorTarget target{color.data(), kWidth * bytes, kWidth, kHeight, format, nullptr};
  raster::DepthTarget zbuffer{depth.data(), kWidth * (depthFormat == raster::DepthFormat::Depth16 ? 2 : 4),
                              kWidth, kHeight, depthFormat};
  raster::Texture texture(256, 256, scene.texels);

  // Declared after the buffers, targets and texture it is given pointers to, so it is destroyed
  // before them.
  raster::Renderer r;
  r.SetColorTarget(target);
  r.SetDepthTarget(&zbuffer);
  r.SetTransform(raster::TransformKind::View, scene.view);
  r.SetTransform(raster::TransformKind::Projection, scene.projection);
  raster::Light sun;
  sun.type = raster::LightType::Directional;
  sun.direction = scene.lightDirection;
  sun.diffuse = {0.9f, 0.9f, 0.9f, 1};
  r.SetLight(0, sun);
  r.SetAmbient({0.2f, 0.2f, 0.2f, 1});
  r.SetMaterial({});
  r.SetTexture(&texture);
  r.States().magFilter = raster::TextureFilter::Linear;
  r.States().minFilter = minFilter;
  r.States().shade = raster::ShadeMode::Gouraud;
  r.States().depthFunc = raster::CompareFunc::LessEqual;
  r.States().dither = dither;

  // Starts from zero on every call, so each run begins with the same pose.
  int frame = 0;
  for (auto _ : state) {
    r.ClearColor(0xFF203040);
    r.ClearDepth(1);
    r.SetTransform(raster::TransformKind::World, scene.World(frame++));
    r.Draw(raster::PrimitiveType::TriangleList, std::span<const raster::Vertex>(scene.vertices),
           std::span<const std::uint32_t>(scene.indices));
    // Makes the pixels count as used, so the compiler cannot drop the drawing.
    benchmark::DoNotOptimize(color.data());
    benchmark::ClobberMemory();
  }
  // WritePpm reads four bytes per pixel, so a 16-bit target is not dumped and its caller can pass
  // a null name.
  if (format == raster::ColorFormat::Xrgb8888) WritePpm(dumpName, color.data(), kWidth * 4, false);
}

// The scene as the comparison draws it: 32-bit colour, 24-bit depth.
void BM_RasterFrame(benchmark::State& state) {
  RenderFrames(state, raster::ColorFormat::Xrgb8888, raster::DepthFormat::Depth24, false, "raster.ppm");
}
// Each repetition runs for at least a second of wall-clock time, and the five together yield the
// median that the reporter keeps.
BENCHMARK(BM_RasterFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);

// A 16-bit surface with a 16-bit z-buffer and ordered dither.
void BM_RasterFrame565(benchmark::State& state) {
  RenderFrames(state, raster::ColorFormat::Rgb565, raster::DepthFormat::Depth16, true, nullptr);
}
BENCHMARK(BM_RasterFrame565)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

// Bilinear magnification with nearest minification: every batch is split
// by level of detail between two samplers.
void BM_RasterFrameSplitFilters(benchmark::State& state) {
  RenderFrames(state, raster::ColorFormat::Xrgb8888, raster::DepthFormat::Depth24, false,
               "raster_split.ppm", raster::TextureFilter::Nearest);
}
BENCHMARK(BM_RasterFrameSplitFilters)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(3);

#ifdef DUOPANEL_HAVE_OSMESA
// The raster matrices are row-major with row vectors; read as column-major
// they are exactly what GL's column-vector convention needs.
void LoadMatrix(const raster::Matrix& m) { glLoadMatrixf(&m.m[0][0]); }

void BM_OSMesaFrame(benchmark::State& state) {
  const Scene& scene = TheScene();
  std::vector<std::uint32_t> color(kWidth * kHeight);
  // 24 depth bits to match the rasteriser's Depth24, with no stencil or accumulation buffer.
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (context == nullptr ||
      !OSMesaMakeCurrent(context, color.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
    state.SkipWithError("OSMesa context could not be made");
    return;
  }
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  glViewport(0, 0, kWidth, kHeight);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Direct3D keeps faces that run clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the modelview matrix current at the glLightfv call. The
  // view must therefore be loaded first, so that the light is given in world space and stays put
  // while the torus turns.
  LoadMatrix(scene.view);
  // GL wants the direction towards the light, and w = 0 makes it directional.
  const GLfloat toLight[4] = {-scene.lightDirection.x, -scene.lightDirection.y, -scene.lightDirection.z, 0};
  const GLfloat diffuse[4] = {0.9f, 0.9f, 0.9f, 1}, black[4] = {0, 0, 0, 1};
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1}, white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, toLight);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  // The light adds no ambient of its own, so the only ambient term is the 0.2 of the light model.
  glLightfv(GL_LIGHT0, GL_AMBIENT, black);
  glLightfv(GL_LIGHT0, GL_SPECULAR, black);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
  glEnable(GL_NORMALIZE);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, scene.texels.data());
  // The default minification filter needs mipmaps. With only level 0 uploaded the texture would be
  // incomplete and not applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Texture coordinates run to 8 and 2, so the image has to repeat.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);

  glMatrixMode(GL_PROJECTION);
  LoadMatrix(scene.projection);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const raster::Vertex* v = scene.vertices.data();
  // GL keeps these addresses and reads them at each draw. The scene is static, so its vertices
  // stay where they are.
  glVertexPointer(3, GL_FLOAT, sizeof(raster::Vertex), &v->position);
  glNormalPointer(GL_FLOAT, sizeof(raster::Vertex), &v->normal);
  glTexCoordPointer(2, GL_FLOAT, sizeof(raster::Vertex), &v->u);
  // The same colour as the rasteriser's 0xFF203040.
  glClearColor(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1);

  int frame = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // World comes first under the row-vector convention. GL has one matrix for both steps, so the
    // product replaces the view loaded earlier.
    LoadMatrix(scene.World(frame++) * scene.view);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.indices.size()), GL_UNSIGNED_INT,
                   scene.indices.data());
    // Waits until the frame is really drawn; otherwise the loop could time little more than
    // queuing the commands.
    glFinish();
  }
  WritePpm("osmesa.ppm", reinterpret_cast<const std::uint8_t*>(color.data()), kWidth * 4, true);
  glDeleteTextures(1, &texture);
  OSMesaDestroyContext(context);
}
BENCHMARK(BM_OSMesaFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5);
#endif

// Prints as usual and keeps each benchmark's median milliseconds per frame
// over its repetitions (the machine may be busy with other work; the median
// is steadier than any single run).
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Without repetitions there is no median, so the single run stands in for it. With
      // repetitions the individual runs are passed over.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      // The key is the bare function name, which main searches for. Any unit other than
      // milliseconds is converted as nanoseconds.
      if (median || single)
        milliseconds[run.run_name.function_name] =
            run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1.0 : 1e-6);
    }
  }
  std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  // One core for Mesa as for the rasteriser, unless the caller chose.
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  // The final 0 keeps a value the caller has already set. Both variables must be in place before
  // the benchmarks create a Mesa context.
  setenv("LP_NUM_THREADS", "1", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Either entry may be absent, for instance when a command-line filter leaves that benchmark out,
  // so each is tested before use.
  const auto ours = reporter.milliseconds.find("BM_RasterFrame");
  const auto mesa = reporter.milliseconds.find("BM_OSMesaFrame");
  if (ours != reporter.milliseconds.end())
    std::printf("raster: %.2f ms per frame (median)\n", ours->second);
  if (mesa != reporter.milliseconds.end())
    std::printf("osmesa (%s, LP_NUM_THREADS=%s): %.2f ms per frame (median)\n", std::getenv("GALLIUM_DRIVER"),
                std::getenv("LP_NUM_THREADS"), mesa->second);
  // Below 1 the rasteriser is faster: 6 ms against 8 ms prints 0.75.
  if (ours != reporter.milliseconds.end() && mesa != reporter.milliseconds.end())
    std::printf("ratio raster / osmesa: %.2f\n", ours->second / mesa->second);
#ifndef DUOPANEL_HAVE_OSMESA
  std::printf("osmesa: not built (install libosmesa6-dev for the comparison)\n");
#endif
  return 0;
}
