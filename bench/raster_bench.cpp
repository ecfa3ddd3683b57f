// Frame time of the software rasteriser on a lit, bilinear-textured,
// z-buffered, Gouraud-shaded torus, beside Mesa's llvmpipe (through OSMesa,
// when built with it) drawing the same scene with the same states.
//
// The table runs every target size (640x480, 1024x768, 1920x1080, and
// 3840x2160 for the growth of the cost with the pixel count) by every
// tessellation (about 12k, 50k and 200k triangles), each on one thread and on
// all the processor's threads, for both renderers. The four runs of a point
// follow one another, so that both renderers meet the same load of a busy
// machine; llvmpipe takes its thread count once per process from
// LP_NUM_THREADS, so its all-threads run is a child process started for it
// (this program again). At the end a table gives the medians of the
// repetitions (the median is steadier than any single run) and the ratios.
//
// Also at 1024x768 and 50k triangles: a dithered 16-bit target with a 16-bit
// z-buffer, split filters (bilinear magnification, nearest minification), and
// one row for each other way of sampling (nearest; clamped and mirrored
// addressing; nearest and linear mip levels; the colour key, bilinear and
// nearest); and at 640x480 a flat sheet of 200k faces of a pixel or two,
// where the cost of setting up a face outweighs its pixels.
// DUOPANEL_BENCH_DUMP=<folder> writes the last 1024x768 frame of each
// renderer as a PPM file; DUOPANEL_BENCH_THREADS=<n> makes "all threads" n
// (default: the processor count) for both renderers.
#include <benchmark/benchmark.h>

#include <raster/renderer.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifdef DUOPANEL_HAVE_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1024, 768}, {1920, 1080}, {3840, 2160}};
constexpr Size kSmallest = kSizes[0], kLargest = kSizes[3];

// Rings and sides of the torus: 2 * rings * sides triangles. A grid is a
// flat sheet of rings x sides quads instead, facing the eye and filling the
// view, so that every one of its faces is drawn.
struct Tessellation {
  const char* name;
  int rings, sides;
  bool grid = false;
};
constexpr Tessellation kTessellations[] = {{"12k", 78, 78}, {"50k", 226, 112}, {"200k", 452, 224}};
constexpr Tessellation kDefaultTessellation = kTessellations[1];
constexpr Size kDefaultSize = kSizes[1];
// About 200k faces of one or two pixels each at 640x480: the cost of a face's
// set-up, not of its pixels.
constexpr Tessellation kSmallFaces = {"200k grid", 365, 274, true};

struct Scene {
  std::vector<raster::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<raster::Argb> texels;  // 256 x 256
  raster::Matrix view, projection;
  raster::Vec3 lightDirection = raster::Normalize({-0.4f, -0.6f, 1.0f});
  float tilt = 0.9f;  // about x, towards the eye

  raster::Matrix World(int frame) const {
    return raster::Matrix::RotationX(tilt) * raster::Matrix::RotationY(0.01f * static_cast<float>(frame));
  }
};

// The light squares of the texture's checker.
constexpr raster::Argb kCheckerLight = raster::MakeArgb(255, 230, 200, 120);

Scene MakeScene(int rings, int sides) {
  Scene s;
  const float major = 1.0f, minor = 0.42f;
  for (int i = 0; i <= rings; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / rings;
    for (int j = 0; j <= sides; ++j) {
      const float b = 2 * kPi * static_cast<float>(j) / sides;
      raster::Vertex v;
      const raster::Vec3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
      v.position = {std::cos(a) * major + n.x * minor, n.y * minor, std::sin(a) * major + n.z * minor};
      v.normal = n;
      v.u = 8.0f * static_cast<float>(i) / rings;
      v.v = 2.0f * static_cast<float>(j) / sides;
      s.vertices.push_back(v);
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      const std::uint32_t a = static_cast<std::uint32_t>(i * (sides + 1) + j);
      const std::uint32_t b = a + sides + 1;
      s.indices.insert(s.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool check = ((x / 32) + (y / 32)) % 2 == 0;
      s.texels.push_back(check ? kCheckerLight
                               : raster::MakeArgb(255, 40 + static_cast<std::uint32_t>(x) / 2,
                                                  60 + static_cast<std::uint32_t>(y) / 2, 200));
    }
  s.view = raster::Matrix::LookAtLH({0, 0, -2.6f}, {0, 0, 0}, {0, 1, 0});
  return s;
}

// A sheet in the plane z = 0, wider than the view at the eye's distance,
// its faces clockwise as the eye sees them.
Scene MakeGrid(int columns, int rows) {
  Scene s = MakeScene(1, 1);  // for the texture and the view
  s.vertices.clear();
  s.indices.clear();
  s.tilt = 0.25f;
  const float halfWidth = 2.2f, halfHeight = 1.7f;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      raster::Vertex v;
      const float fx = static_cast<float>(i) / columns, fy = static_cast<float>(j) / rows;
      v.position = {(2 * fx - 1) * halfWidth, (1 - 2 * fy) * halfHeight, 0};
      v.normal = {0, 0, -1};
      v.u = 8 * fx;
      v.v = 6 * fy;
      s.vertices.push_back(v);
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j * (columns + 1) + i);
      const std::uint32_t b = a + columns + 1;
      s.indices.insert(s.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
  return s;
}

// The scene of a tessellation, made once, with the projection for a size.
const Scene& TheScene(const Tessellation& t, Size size) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& scene = scenes[(t.rings * 100000 + t.sides) * 2 + t.grid];
  if (scene == nullptr)
    scene = std::make_unique<Scene>(t.grid ? MakeGrid(t.rings, t.sides) : MakeScene(t.rings, t.sides));
  scene->projection = raster::Matrix::PerspectiveFovLH(
      kPi / 3, static_cast<float>(size.width) / static_cast<float>(size.height), 0.5f, 10);
  return *scene;
}

void WritePpm(const char* name, const std::uint8_t* bgra, std::ptrdiff_t pitch, bool bottomUp, Size size) {
  const char* folder = std::getenv("DUOPANEL_BENCH_DUMP");
  if (name == nullptr || folder == nullptr || *folder == 0) return;
  const int width = size.width, height = size.height;
  const std::string path = std::string(folder) + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bgra + (bottomUp ? height - 1 - y : y) * pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t rgb[3] = {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  std::fclose(f);
}

// How a frame samples its texture: bilinear and wrapped, one level, no key
// unless a row says otherwise.
struct Sampling {
  raster::TextureFilter magFilter = raster::TextureFilter::Linear;
  raster::TextureFilter minFilter = raster::TextureFilter::Linear;
  raster::MipFilter mipFilter = raster::MipFilter::None;
  raster::TextureAddress address = raster::TextureAddress::Wrap;  // u and v alike
  bool keyed = false;  // the light squares of the checker are the colour key
};

// Renders the scene frame after frame into a target of the given formats.
void RenderFrames(benchmark::State& state, raster::ColorFormat format, raster::DepthFormat depthFormat,
                  bool dither, const char* dumpName, const Sampling& sampling = {},
                  Size size = kDefaultSize, const Tessellation& tessellation = kDefaultTessellation,
                  int threads = 1) {
  const Scene& scene = TheScene(tessellation, size);
  const int width = size.width, height = size.height;
  const int bytes = raster::BytesPerPixel(format);
  std::vector<std::uint8_t> color(static_cast<std::size_t>(width) * height * bytes);
  std::vector<std::uint32_t> depth(width * height);
  raster::ColorTarget target{color.data(), width * bytes, width, height, format, nullptr};
  raster::DepthTarget zbuffer{depth.data(), width * (depthFormat == raster::DepthFormat::Depth16 ? 2 : 4),
                              width, height, depthFormat};
  raster::Texture texture(256, 256, scene.texels);
  if (sampling.mipFilter != raster::MipFilter::None) texture.GenerateMipmaps();
  if (sampling.keyed) texture.SetColorKey(kCheckerLight);

  raster::Renderer r;
  r.SetThreadCount(threads);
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
  r.States().magFilter = sampling.magFilter;
  r.States().minFilter = sampling.minFilter;
  r.States().mipFilter = sampling.mipFilter;
  r.States().addressU = sampling.address;
  r.States().addressV = sampling.address;
  r.States().shade = raster::ShadeMode::Gouraud;
  r.States().depthFunc = raster::CompareFunc::LessEqual;
  r.States().dither = dither;

  int frame = 0;
  for (auto _ : state) {
    r.ClearColor(0xFF203040);
    r.ClearDepth(1);
    r.SetTransform(raster::TransformKind::World, scene.World(frame++));
    r.Draw(raster::PrimitiveType::TriangleList, std::span<const raster::Vertex>(scene.vertices),
           std::span<const std::uint32_t>(scene.indices));
    benchmark::DoNotOptimize(color.data());
    benchmark::ClobberMemory();
  }
  if (format == raster::ColorFormat::Xrgb8888) WritePpm(dumpName, color.data(), width * 4, false, size);
}


#ifdef DUOPANEL_HAVE_OSMESA
// The raster matrices are row-major with row vectors; read as column-major
// they are exactly what GL's column-vector convention needs.
void LoadMatrix(const raster::Matrix& m) { glLoadMatrixf(&m.m[0][0]); }

void OSMesaFrames(benchmark::State& state, Size size, const Tessellation& tessellation, const char* dumpName) {
  const Scene& scene = TheScene(tessellation, size);
  const int width = size.width, height = size.height;
  std::vector<std::uint32_t> color(static_cast<std::size_t>(width) * height);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (context == nullptr ||
      !OSMesaMakeCurrent(context, color.data(), GL_UNSIGNED_BYTE, width, height)) {
    state.SkipWithError("OSMesa context could not be made");
    return;
  }
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  glViewport(0, 0, width, height);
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
  LoadMatrix(scene.view);
  const GLfloat toLight[4] = {-scene.lightDirection.x, -scene.lightDirection.y, -scene.lightDirection.z, 0};
  const GLfloat diffuse[4] = {0.9f, 0.9f, 0.9f, 1}, black[4] = {0, 0, 0, 1};
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1}, white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, toLight);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
  glVertexPointer(3, GL_FLOAT, sizeof(raster::Vertex), &v->position);
  glNormalPointer(GL_FLOAT, sizeof(raster::Vertex), &v->normal);
  glTexCoordPointer(2, GL_FLOAT, sizeof(raster::Vertex), &v->u);
  glClearColor(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1);

  int frame = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    LoadMatrix(scene.World(frame++) * scene.view);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.indices.size()), GL_UNSIGNED_INT,
                   scene.indices.data());
    glFinish();
  }
  WritePpm(dumpName, reinterpret_cast<const std::uint8_t*>(color.data()), width * 4, true, size);
  glDeleteTextures(1, &texture);
  OSMesaDestroyContext(context);
}
#endif

// Prints as usual and keeps each benchmark's median milliseconds per frame
// over its repetitions.
// The machine's description heads only the first of several runs.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  explicit RecordingReporter(bool describeMachine = true) : describeMachine_(describeMachine) {}

  bool ReportContext(const Context& context) override {
    if (!describeMachine_) return true;
    describeMachine_ = false;
    return ConsoleReporter::ReportContext(context);
  }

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

 private:
  bool describeMachine_;
};

std::string TableName(const char* renderer, Size size, const Tessellation& t, const char* threads) {
  return std::string(renderer) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/" +
         t.name + "/" + threads;
}

benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* b) {
  return b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(3);
}

// The rows beside the table, at its default point unless they say otherwise.
struct SamplingRow {
  const char* name;
  const char* dumpName;
  Sampling sampling;
};
using raster::MipFilter;
using raster::TextureAddress;
using raster::TextureFilter;
const SamplingRow kSamplingRows[] = {
    // Bilinear magnification with nearest minification: every batch is split
    // by level of detail between two samplers.
    {"raster split filters/1024x768/50k/1 thread", "raster_split.ppm",
     {TextureFilter::Linear, TextureFilter::Nearest}},
    {"raster nearest/1024x768/50k/1 thread", nullptr, {TextureFilter::Nearest, TextureFilter::Nearest}},
    {"raster clamp/1024x768/50k/1 thread", nullptr,
     {TextureFilter::Linear, TextureFilter::Linear, MipFilter::None, TextureAddress::Clamp}},
    {"raster mirror/1024x768/50k/1 thread", nullptr,
     {TextureFilter::Linear, TextureFilter::Linear, MipFilter::None, TextureAddress::Mirror}},
    {"raster mip nearest/1024x768/50k/1 thread", nullptr,
     {TextureFilter::Linear, TextureFilter::Linear, MipFilter::Nearest}},
    {"raster trilinear/1024x768/50k/1 thread", "raster_trilinear.ppm",
     {TextureFilter::Linear, TextureFilter::Linear, MipFilter::Linear}},
    {"raster keyed/1024x768/50k/1 thread", "raster_keyed.ppm",
     {TextureFilter::Linear, TextureFilter::Linear, MipFilter::None, TextureAddress::Wrap, true}},
    {"raster keyed nearest/1024x768/50k/1 thread", nullptr,
     {TextureFilter::Nearest, TextureFilter::Nearest, MipFilter::None, TextureAddress::Wrap, true}},
};
const char* const kSmallFacesRows[] = {"raster small faces/640x480/200k grid/1 thread",
                                       "raster small faces/640x480/200k grid/all threads"};
const char* const kExtraRows[] = {"raster 565 dithered/1024x768/50k/1 thread"};

bool DumpsFrame(Size size, const Tessellation& t) {
  return size.width == kDefaultSize.width && t.rings == kDefaultTessellation.rings;
}

// The table's rasteriser rows, and the extra formats at the default point.
void RegisterRasterBenchmarks(int allThreads) {
  for (const Size& size : kSizes)
    for (const Tessellation& t : kTessellations) {
      for (const int threads : {1, allThreads}) {
        const char* dump = DumpsFrame(size, t) && threads == 1 ? "raster.ppm" : nullptr;
        Timed(benchmark::RegisterBenchmark(
            TableName("raster", size, t, threads == 1 ? "1 thread" : "all threads").c_str(),
            [=](benchmark::State& state) {
              RenderFrames(state, raster::ColorFormat::Xrgb8888, raster::DepthFormat::Depth24, false, dump, {},
                           size, t, threads);
            }));
      }
    }
  Timed(benchmark::RegisterBenchmark(kExtraRows[0], [](benchmark::State& state) {
    RenderFrames(state, raster::ColorFormat::Rgb565, raster::DepthFormat::Depth16, true, nullptr);
  }));
  for (const SamplingRow& row : kSamplingRows)
    Timed(benchmark::RegisterBenchmark(row.name, [&row](benchmark::State& state) {
      RenderFrames(state, raster::ColorFormat::Xrgb8888, raster::DepthFormat::Depth24, false, row.dumpName,
                   row.sampling);
    }));
  for (const int threads : {1, allThreads})
    Timed(benchmark::RegisterBenchmark(kSmallFacesRows[threads != 1], [=](benchmark::State& state) {
      RenderFrames(state, raster::ColorFormat::Xrgb8888, raster::DepthFormat::Depth24, false,
                   threads == 1 ? "raster_grid.ppm" : nullptr, {}, kSmallest, kSmallFaces, threads);
    }));
}

void RegisterOSMesaBenchmarks([[maybe_unused]] const char* threads) {
#ifdef DUOPANEL_HAVE_OSMESA
  for (const Size& size : kSizes)
    for (const Tessellation& t : kTessellations) {
      const char* dump = DumpsFrame(size, t) && std::string(threads) == "1 thread" ? "osmesa.ppm" : nullptr;
      Timed(benchmark::RegisterBenchmark(TableName("llvmpipe", size, t, threads).c_str(),
                                         [=](benchmark::State& state) { OSMesaFrames(state, size, t, dump); }));
    }
#endif
}

// The child's side: llvmpipe on all threads (LP_NUM_THREADS as the parent
// set it) for the benchmarks the command line names, each median written to
// descriptor `fd` as "<ms> <name>" lines.
int RunThreadedMesaChild(int argc, char** argv, int fd) {
  benchmark::Initialize(&argc, argv);
  RegisterOSMesaBenchmarks("all threads");
  RecordingReporter reporter(false);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  FILE* out = fdopen(fd, "w");
  if (out == nullptr) return 1;
  for (const auto& [name, ms] : reporter.milliseconds) std::fprintf(out, "%.6f %s\n", ms, name.c_str());
  std::fclose(out);
  return 0;
}

// The parent's side: runs benchmark `name` of llvmpipe on all threads in a
// child process (this program, given `args` and the name as its filter) and
// adds its median to `ms`.
void RunThreadedMesa(const std::vector<std::string>& args, const std::string& name, int allThreads,
                     std::map<std::string, double>* ms) {
#ifdef DUOPANEL_HAVE_OSMESA
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> childArgs = args;
  childArgs.push_back("--benchmark_filter=^" + name + "(/|$)");
  std::vector<char*> argv;
  for (std::string& a : childArgs) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"LP_NUM_THREADS=" + std::to_string(allThreads),
                                  "DUOPANEL_BENCH_CHILD_FD=" + std::to_string(fds[1])};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  const bool started = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) == 0;
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  char line[512];
  while (started && in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
    char* end = nullptr;
    const double value = std::strtod(line, &end);
    std::string result(end + 1);
    if (!result.empty() && result.back() == '\n') result.pop_back();
    (*ms)[result] = value;
  }
  if (in != nullptr) std::fclose(in); else close(fds[0]);
  int status = 0;
  if (started) waitpid(child, &status, 0);
#else
  (void)args, (void)name, (void)allThreads, (void)ms;
#endif
}

void PrintTable(const std::map<std::string, double>& ms, int allThreads) {
  auto cell = [&](const std::string& name) {
    const auto it = ms.find(name);
    return it == ms.end() ? std::string("    -") : [&] {
      char text[32];
      std::snprintf(text, sizeof text, "%7.2f", it->second);
      return std::string(text);
    }();
  };
  auto ratio = [&](const std::string& a, const std::string& b) {
    const auto x = ms.find(a), y = ms.find(b);
    if (x == ms.end() || y == ms.end()) return std::string("    -");
    char text[32];
    std::snprintf(text, sizeof text, "%5.2f", x->second / y->second);
    return std::string(text);
  };
  std::printf("\nMedian ms per frame; all threads = %d; ratio = raster / llvmpipe (below 1: raster faster)\n",
              allThreads);
  std::printf("%-10s %-5s | %8s %8s %5s | %8s %8s %5s\n", "size", "tris", "raster1", "llvm1", "ratio", "rasterN",
              "llvmN", "ratio");
  for (const Size& size : kSizes)
    for (const Tessellation& t : kTessellations) {
      const std::string r1 = TableName("raster", size, t, "1 thread"), m1 = TableName("llvmpipe", size, t, "1 thread");
      const std::string rn = TableName("raster", size, t, "all threads");
      const std::string mn = TableName("llvmpipe", size, t, "all threads");
      std::printf("%4dx%-5d %-5s | %8s %8s %5s | %8s %8s %5s\n", size.width, size.height, t.name, cell(r1).c_str(),
                  cell(m1).c_str(), ratio(r1, m1).c_str(), cell(rn).c_str(), cell(mn).c_str(),
                  ratio(rn, mn).c_str());
    }
  // The cost of the largest target over the smallest, beside the pixel count's
  // growth, which it should not exceed.
  const double pixels = static_cast<double>(kLargest.width) * kLargest.height / (kSmallest.width * kSmallest.height);
  std::printf("\nGrowth %dx%d over %dx%d (pixels x%.1f)\n", kLargest.width, kLargest.height, kSmallest.width,
              kSmallest.height, pixels);
  std::printf("%-5s | %8s %8s | %8s %8s\n", "tris", "raster1", "llvm1", "rasterN", "llvmN");
  for (const Tessellation& t : kTessellations) {
    auto growth = [&](const char* renderer, const char* threads) {
      return ratio(TableName(renderer, kLargest, t, threads), TableName(renderer, kSmallest, t, threads));
    };
    std::printf("%-5s | %8s %8s | %8s %8s\n", t.name, growth("raster", "1 thread").c_str(),
                growth("llvmpipe", "1 thread").c_str(), growth("raster", "all threads").c_str(),
                growth("llvmpipe", "all threads").c_str());
  }
  std::printf("\nMedian ms per frame of the other rows\n");
  auto other = [&](const char* name) {
    if (ms.count(name) != 0) std::printf("%-52s %8s\n", name, cell(name).c_str());
  };
  for (const char* name : kExtraRows) other(name);
  for (const SamplingRow& row : kSamplingRows) other(row.name);
  for (const char* name : kSmallFacesRows) other(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* fd = std::getenv("DUOPANEL_BENCH_CHILD_FD")) return RunThreadedMesaChild(argc, argv, std::atoi(fd));
  int allThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (const char* n = std::getenv("DUOPANEL_BENCH_THREADS"); n != nullptr && std::atoi(n) > 0) allThreads = std::atoi(n);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  setenv("LP_NUM_THREADS", "1", 1);
  const std::vector<std::string> args(argv, argv + argc);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The command line's filter picks among the table's points and the rest.
  const std::string filter = benchmark::GetBenchmarkFilter();
  const std::regex wanted(filter.empty() || filter == "all" ? "." : filter);
  RegisterRasterBenchmarks(allThreads);
  RegisterOSMesaBenchmarks("1 thread");
  RecordingReporter reporter;
  std::map<std::string, double> ms;
  auto run = [&](const std::string& name) {
    if (std::regex_search(name, wanted)) benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/|$)");
  };
  for (const Size& size : kSizes)
    for (const Tessellation& t : kTessellations) {
      run(TableName("raster", size, t, "1 thread"));
      run(TableName("llvmpipe", size, t, "1 thread"));
      run(TableName("raster", size, t, "all threads"));
      const std::string threaded = TableName("llvmpipe", size, t, "all threads");
      if (std::regex_search(threaded, wanted)) RunThreadedMesa(args, threaded, allThreads, &ms);
    }
  for (const char* extra : kExtraRows) run(extra);
  for (const SamplingRow& row : kSamplingRows) run(row.name);
  for (const char* small : kSmallFacesRows) run(small);
  benchmark::Shutdown();
  ms.insert(reporter.milliseconds.begin(), reporter.milliseconds.end());
  PrintTable(ms, allThreads);
#ifndef DUOPANEL_HAVE_OSMESA
  std::printf("llvmpipe: not built (install libosmesa6-dev for the comparison)\n");
#endif
  return 0;
}
