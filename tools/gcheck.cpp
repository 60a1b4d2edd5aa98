// Holds the fast G editing against the plain one (every rounding by std::to_chars) on every
// float bit pattern, for G11.4, G12.5 and G13.6 under 1P. Run on demand:
//     build/tools/gcheck [threads]
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "records/numedit.h"

int main(int argc, char** argv) {
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
    struct Field {
        int w, d;
    };
    const Field fields[] = {{11, 4}, {12, 5}, {13, 6}};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint64_t> next{0};
    constexpr std::uint64_t kChunk = 1u << 20;
    constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
    auto work = [&] {
        char a[16], b[16];
        for (;;) {
            const std::uint64_t start = next.fetch_add(kChunk);
            if (start >= kAll) return;
            for (std::uint64_t u = start; u < start + kChunk; ++u) {
                const auto bits = static_cast<std::uint32_t>(u);
                float x;
                std::memcpy(&x, &bits, 4);
                for (const Field& f : fields) {
                    qm::edit_real(a, f.w, f.d, 1, x);
                    qm::edit_real_reference(b, f.w, f.d, 1, x);
                    if (std::memcmp(a, b, static_cast<std::size_t>(f.w)) != 0) {
                        if (mismatches.fetch_add(1) < 20) {
                            std::printf("0x%08x G%d.%d fast [%.*s] plain [%.*s]\n", bits, f.w, f.d, f.w, a, f.w, b);
                        }
                    }
                }
            }
            if ((start / kChunk) % 256 == 0) {
                std::fprintf(stderr, "%.0f%%\n", 100.0 * static_cast<double>(start) / static_cast<double>(kAll));
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < (threads ? threads : 1); ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    std::printf("%llu float bit patterns x 3 fields checked, %llu mismatches\n",
                static_cast<unsigned long long>(kAll), static_cast<unsigned long long>(mismatches.load()));
    return mismatches.load() == 0 ? 0 : 1;
}
