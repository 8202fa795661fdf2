// The colour library beside Little CMS 2 doing the same jobs, in one run on one core with the same
// inputs: sRGB->Lab and Lab->sRGB (one colour per call and a whole batch per call), CIEDE2000 (one
// pair and a batch) and an LCh blend. Prints ns per colour (or pair) and, at the end, each pair's
// ratio. It reports; it never fails.
#include "color/ColorPlus.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <map>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

namespace {

using stardrift::Color;
using stardrift::ColorPlus;
using stardrift::Lab;
using stardrift::Lch;
using stardrift::LerpMode;

// Both libraries run over the same 1024 prepared inputs, which In() builds once and shares
// read-only. Each benchmark reports kBatch items per iteration, so one-colour and batch forms come
// out in the same unit. main pins the thread, makes the Little CMS transforms through a check
// colour, then runs the benchmarks with a RatioReporter that stores nanoseconds per item under
// each benchmark's name. The closing table looks those names up as strings, so renaming a
// benchmark function means changing the table in main too.
constexpr std::size_t kBatch = 1024;

// The arrays run in parallel: index i is the same colour in colors, labs and cmsLabs, and its
// floats start at 3 * i in rgb and labFloats. The constructor must fill labs before the loops that
// derive the other Lab arrays from it.
struct Inputs {
    std::vector<Color> colors;
    std::vector<float> rgb; // the same colours as r g b floats for Little CMS
    std::vector<Lab> labs, labs2;
    std::vector<cmsCIELab> cmsLabs, cmsLabs2;
    std::vector<float> labFloats; // labs as L a b floats for Little CMS

    Inputs() {
        // The fixed seed gives the same colours on every run of a build, so timings from separate
        // runs compare like with like.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (std::size_t i = 0; i < kBatch; ++i) {
            const Color c{unit(rng), unit(rng), unit(rng), 1.0f};
            colors.push_back(c);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
            labs.push_back(ColorPlus::ToLab(c));
        }
        for (std::size_t i = 0; i < kBatch; ++i) {
            // Since 7 and 1024 share no factor, this reorders labs with each entry used exactly
            // once: i = 0 takes entry 3, and i = 146 takes 1025 % 1024 = 1. An entry never meets
            // itself, because i * 7 + 3 - i is odd and so no multiple of 1024.
            labs2.push_back(labs[(i * 7 + 3) % kBatch]);
        }
        // Little CMS wants Lab as structs of doubles or as packed floats; both are made here so
        // that no timed loop pays for the conversion.
        for (std::size_t i = 0; i < kBatch; ++i) {
            cmsLabs.push_back(cmsCIELab{labs[i].l, labs[i].a, labs[i].b});
            cmsLabs2.push_back(cmsCIELab{labs2[i].l, labs2[i].a, labs2[i].b});
            labFloats.insert(labFloats.end(), {labs[i].l, labs[i].a, labs[i].b});
        }
    }
};

// Built on the first call. The benchmarks call this ahead of their loops, which keeps the building
// out of the timings.
const Inputs& In() {
    static const Inputs inputs;
    return inputs;
}

// Little CMS's float transforms between sRGB and Lab relative to D65, created once.
struct CmsTransforms {
    cmsHTRANSFORM toLab = nullptr;
    cmsHTRANSFORM toRgb = nullptr;
    CmsTransforms() {
        cmsCIExyY d65;
        cmsWhitePointFromTemp(&d65, 6504);
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(&d65);
        // The FLT formats pass plain floats: red, green and blue from 0 to 1, L from 0 to 100.
        toLab = cmsCreateTransform(srgb, TYPE_RGB_FLT, lab, TYPE_Lab_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
        toRgb = cmsCreateTransform(lab, TYPE_Lab_FLT, srgb, TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
        // A transform keeps what it needs from its profiles, so they can be closed once both
        // transforms exist.
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
    }
    // The struct owns both handles and a copy would delete them a second time, so use it through
    // the reference Cms() returns.
    ~CmsTransforms() {
        cmsDeleteTransform(toLab);
        cmsDeleteTransform(toRgb);
    }
};

// main's check colour makes the first call, so the transforms exist before any timed loop asks for
// them.
const CmsTransforms& Cms() {
    static const CmsTransforms transforms;
    return transforms;
}

// --- sRGB -> Lab ---

void Ours_ToLab_One(benchmark::State& state) {
    const Inputs& in = In();
    for (auto _ : state) {
        for (const Color& c : in.colors) {
            // Without this the compiler could drop the conversion, as nothing else uses its
            // result.
            benchmark::DoNotOptimize(ColorPlus::ToLab(c));
        }
    }
    // One iteration is a pass over all kBatch colours. This count produces the items_per_second
    // counter that RatioReporter reads; without it the job would be left out of the ratios.
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_ToLab_One(benchmark::State& state) {
    const Inputs& in = In();
    float out[3];
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            cmsDoTransform(Cms().toLab, &in.rgb[3 * i], out, 1);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Ours_ToLab_Batch(benchmark::State& state) {
    const Inputs& in = In();
    // Allocated outside the loop, so only the conversion is timed.
    std::vector<Lab> out(kBatch);
    for (auto _ : state) {
        ColorPlus::ToLab(in.colors, out);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the written results as read, so the stores cannot be skipped
        // between iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_ToLab_Batch(benchmark::State& state) {
    const Inputs& in = In();
    std::vector<float> out(3 * kBatch);
    for (auto _ : state) {
        // The last argument counts colours, not floats: kBatch colours fill 3 * kBatch floats.
        cmsDoTransform(Cms().toLab, in.rgb.data(), out.data(), kBatch);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// --- Lab -> sRGB ---

void Ours_ToRgb_One(benchmark::State& state) {
    const Inputs& in = In();
    for (auto _ : state) {
        for (const Lab& l : in.labs) {
            benchmark::DoNotOptimize(ColorPlus::ToRgb(l));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_ToRgb_One(benchmark::State& state) {
    const Inputs& in = In();
    float out[3];
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            cmsDoTransform(Cms().toRgb, &in.labFloats[3 * i], out, 1);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Ours_ToRgb_Batch(benchmark::State& state) {
    const Inputs& in = In();
    std::vector<Color> out(kBatch);
    for (auto _ : state) {
        ColorPlus::ToRgb(in.labs, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_ToRgb_Batch(benchmark::State& state) {
    const Inputs& in = In();
    std::vector<float> out(3 * kBatch);
    for (auto _ : state) {
        cmsDoTransform(Cms().toRgb, in.labFloats.data(), out.data(), kBatch);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// --- CIEDE2000 ---

void Ours_DeltaE_One(benchmark::State& state) {
    const Inputs& in = In();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(ColorPlus::ColorDifference(in.labs[i], in.labs2[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_DeltaE_One(benchmark::State& state) {
    const Inputs& in = In();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            // The three ones are the lightness, chroma and hue weights, left neutral.
            benchmark::DoNotOptimize(cmsCIE2000DeltaE(&in.cmsLabs[i], &in.cmsLabs2[i], 1, 1, 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Ours_DeltaE_Batch(benchmark::State& state) {
    const Inputs& in = In();
    std::vector<float> out(kBatch);
    for (auto _ : state) {
        ColorPlus::ColorDifference(in.labs, in.labs2, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Little CMS has no batch form: the batch job is its per-pair call over the same arrays.
void Cms_DeltaE_Batch(benchmark::State& state) {
    const Inputs& in = In();
    std::vector<double> out(kBatch);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            out[i] = cmsCIE2000DeltaE(&in.cmsLabs[i], &in.cmsLabs2[i], 1, 1, 1);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// --- LCh blend: Lab pair -> LCh, blend the shorter way, back to sRGB ---

void Ours_LerpInLch(benchmark::State& state) {
    const Inputs& in = In();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(
                ColorPlus::LerpInLch(in.labs[i], in.labs2[i], 0.3f, LerpMode::ShorterWay));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Cms_LerpInLch(benchmark::State& state) {
    const Inputs& in = In();
    float lab[3], out[3];
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            cmsCIELCh a, b, m;
            cmsLab2LCh(&a, &in.cmsLabs[i]);
            cmsLab2LCh(&b, &in.cmsLabs2[i]);
            // Hues are in degrees, so the plain difference can go the long way round. From 350 to
            // 10 it is -340, which becomes 20; from 10 to 350 it is 340, which becomes -20.
            // Exactly 180 either way is left alone.
            double dh = b.h - a.h;
            if (dh > 180) {
                dh -= 360;
            } else if (dh < -180) {
                dh += 360;
            }
            m.L = a.L + (b.L - a.L) * 0.3;
            m.C = a.C + (b.C - a.C) * 0.3;
            // The result may pass 360 or fall below 0, as 350 + 60 * 0.3 = 368 does. That needs no
            // wrapping, since the conversion back to Lab takes only the hue's sine and cosine.
            m.h = a.h + dh * 0.3;
            cmsCIELab mid;
            cmsLCh2Lab(&mid, &m);
            lab[0] = static_cast<float>(mid.L);
            lab[1] = static_cast<float>(mid.a);
            lab[2] = static_cast<float>(mid.b);
            cmsDoTransform(Cms().toRgb, lab, out, 1);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(Ours_ToLab_One);
BENCHMARK(Cms_ToLab_One);
BENCHMARK(Ours_ToLab_Batch);
BENCHMARK(Cms_ToLab_Batch);
BENCHMARK(Ours_ToRgb_One);
BENCHMARK(Cms_ToRgb_One);
BENCHMARK(Ours_ToRgb_Batch);
BENCHMARK(Cms_ToRgb_Batch);
BENCHMARK(Ours_DeltaE_One);
BENCHMARK(Cms_DeltaE_One);
BENCHMARK(Ours_DeltaE_Batch);
BENCHMARK(Cms_DeltaE_Batch);
BENCHMARK(Ours_LerpInLch);
BENCHMARK(Cms_LerpInLch);

// Keeps each run's nanoseconds per item so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full benchmark name; a name reported more than once keeps its last value.
    std::map<std::string, double> nsPerItem;

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual table; without this call the rows would vanish.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            // Runs without a usable rate are passed over, which also avoids dividing by zero. A
            // rate of 50 million items per second is stored as 20 ns.
            if (items != run.counters.end() && items->second.value > 0) {
                nsPerItem[run.benchmark_name()] = 1e9 / items->second.value;
            }
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // One core: stay on the one we started on.
    cpu_set_t one;
    // The set starts uninitialised, so it must be cleared before the one core is added.
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    // The two sides must do the same job: show that they agree on one colour before timing them.
    const Lab ours = ColorPlus::ToLab(Color{1, 0, 0, 1});
    float rgb[3] = {1, 0, 0}, lab[3];
    cmsDoTransform(Cms().toLab, rgb, lab, 1);
    // The values are printed for the reader to compare; the program does not judge them.
    std::printf("sRGB red -> Lab: ours (%.3f, %.3f, %.3f), Little CMS (%.3f, %.3f, %.3f)\n", ours.l, ours.a,
                ours.b, lab[0], lab[1], lab[2]);

    // Takes the library's own flags, such as a filter, out of the arguments.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Pair {
        const char* job;
        const char* ours;
        const char* theirs;
        // The ratio aimed for, with 0 for none. It is only printed beside the result, not
        // enforced.
        double goal;
    };
    const Pair pairs[] = {
        {"sRGB->Lab, one colour per call", "Ours_ToLab_One", "Cms_ToLab_One", 6},
        {"sRGB->Lab, batch", "Ours_ToLab_Batch", "Cms_ToLab_Batch", 30},
        {"Lab->sRGB, one colour per call", "Ours_ToRgb_One", "Cms_ToRgb_One", 0},
        {"Lab->sRGB, batch", "Ours_ToRgb_Batch", "Cms_ToRgb_Batch", 0},
        {"CIEDE2000, one pair per call", "Ours_DeltaE_One", "Cms_DeltaE_One", 5},
        {"CIEDE2000, batch", "Ours_DeltaE_Batch", "Cms_DeltaE_Batch", 20},
        {"LCh blend to sRGB", "Ours_LerpInLch", "Cms_LerpInLch", 0},
    };
    std::printf("\n%-32s %12s %14s %8s %6s\n", "job", "ours ns/op", "lcms2 ns/op", "ratio", "goal");
    for (const Pair& p : pairs) {
        // Looking up a name that did not run inserts 0, which the test below catches.
        const double ours = reporter.nsPerItem[p.ours];
        const double theirs = reporter.nsPerItem[p.theirs];
        if (ours <= 0 || theirs <= 0) {
            continue; // filtered out on the command line
        }
        char goal[16] = "-";
        if (p.goal > 0) {
            std::snprintf(goal, sizeof goal, "%gx", p.goal);
        }
        // The ratio is their time over ours, so above 1 means ours is faster: 10 ns against 60 ns
        // prints 6.0x.
        std::printf("%-32s %12.1f %14.1f %7.1fx %6s\n", p.job, ours, theirs, theirs / ours, goal);
    }
    benchmark::Shutdown();
    return 0;
}
