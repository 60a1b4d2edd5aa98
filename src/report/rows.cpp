#include "report/rows.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "database/record.h"
#include "properties/table.h"
#include "records/writer.h"
#include "report/layout.h"

namespace qm {

namespace {

using namespace report;  // the formats of the tables: report/layout.h

// The bytes of a row at the most, and of a heading (nine records of at most 129 columns), with
// their record ends.
constexpr std::size_t kRowBytes = 123 + 2;
constexpr std::size_t kHeadingBytes = 9 * (129 + 2);
// Threads at the most: the pieces on their way take about 130 kB each, two a thread.
constexpr int kMaxThreads = 32;

template <class Sink>
void heading(Sink& out, const CompoundTable& table, int I) {
    write<kTableHeading>(out, table.CNAME[I]);
}

template <class Sink>
void row(Sink& out, const CompoundTable& table, int I, float T) {
    const TableRow r = QMTABL(table, I, T);
    const float* v = r.value;
    if (r.full) {
        write<kFullRow>(out, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    } else {
        write<kShortRow>(out, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
}

RowTemperatures temperatures(const CompoundTable& table, int I, const Grid& grid) {
    return RowTemperatures(grid, table.PROP[I][TBOIL], table.PROP[I][TCRIT]);
}

void write_tables_here(OutputFile& rep, const CompoundTable& table, const Grid& grid) {
    for (int I = 1; I <= table.NCOMP; ++I) {
        if (!listed(table, I)) continue;
        heading(rep, table, I);
        RowTemperatures rows = temperatures(table, I, grid);
        for (float T; rows.next(T);) row(rep, table, I, T);
    }
}

// Records put together in memory, in room made for them beforehand.
class MemoryRecords final : public RecordSink {
public:
    explicit MemoryRecords(std::size_t capacity) : data_(new char[capacity]) {}
    char* begin_record(std::size_t) override { return data_.get() + used_; }
    void end_record(std::size_t len) override {
        data_[used_ + len] = '\r';
        data_[used_ + len + 1] = '\n';
        used_ += len + 2;
    }
    void clear() { used_ = 0; }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return used_; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
};

// The tables as a sequence of pieces, each a heading and the rows after it or rows alone, of one
// compound: the run's thread passes over each piece's rows in order, keeping where its
// temperatures begin, the workers list them and put its records together, and the run's thread
// writes the pieces out in order, so that the report grows as it does in one thread. At most a
// fixed number of pieces are on their way at a time, so that memory stays the same at any size
// of table.
// Sleeps while `word` holds `seen`, or until a wake or a signal; the caller looks again. A futex
// on the word itself: no lock, and no state beside the word.
static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free);
void sleep_while(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

// Wakes at most `n` of the threads asleep on `word`.
void wake(std::atomic<std::uint32_t>& word, int n) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, n, nullptr, nullptr, 0);
}

class ParallelTables {
public:
    static constexpr int kRowsPerPiece = 1024;

    // Starts the workers; throws std::system_error when not one can be started.
    ParallelTables(const CompoundTable& table, int threads)
        : table_(table), pieces_(static_cast<std::size_t>(2 * threads)) {
        for (Piece& p : pieces_) p.records = std::make_unique<MemoryRecords>(kHeadingBytes + kRowsPerPiece * kRowBytes);
        workers_.reserve(static_cast<std::size_t>(threads));
        try {
            for (int k = 0; k < threads; ++k) workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            if (workers_.empty()) throw;  // the workers already there will do
        }
    }

    ~ParallelTables() {
        stop_.store(true);
        news_.fetch_add(1);
        wake(news_, kMaxThreads);
        for (std::thread& t : workers_) t.join();
    }

    ParallelTables(const ParallelTables&) = delete;
    ParallelTables& operator=(const ParallelTables&) = delete;

    // A failure of the file layer throws the writer's message; the pieces after it are not
    // written.
    void write(OutputFile& rep, const Grid& grid) {
        for (int I = 1; I <= table_.NCOMP; ++I) {
            if (!listed(table_, I)) continue;
            RowTemperatures rows = temperatures(table_, I, grid);
            bool with_heading = true;
            for (bool more = true; more; with_heading = false) {
                const std::size_t seq = published_.load(std::memory_order_relaxed);
                if (seq - written_ == pieces_.size()) write_out(rep);
                Piece& p = at(seq);
                p.I = I;
                p.heading = with_heading;
                p.rows = rows;
                p.n = rows.skip(kRowsPerPiece);
                more = p.n == kRowsPerPiece;
                p.done.store(0, std::memory_order_relaxed);
                publish(seq + 1);
            }
        }
        while (written_ < published_.load(std::memory_order_relaxed)) write_out(rep);
    }

private:
    struct Piece {
        int I = 0;
        bool heading = false;
        int n = 0;
        RowTemperatures rows;  // the temperatures from the piece's first row on
        std::unique_ptr<MemoryRecords> records;
        std::atomic<std::uint32_t> done{0};
    };

    Piece& at(std::size_t seq) { return pieces_[seq % pieces_.size()]; }

    // The pieces before `count` are ready for the workers. Waking a sleeping thread costs the
    // run's thread about as much as writing a piece: a worker without a piece looks for one a
    // while before it sleeps, and is woken only when it sleeps.
    void publish(std::size_t count) {
        published_.store(count, std::memory_order_release);
        news_.fetch_add(1);
        if (asleep_.load() > 0) wake(news_, 1);
    }

    // Writes the oldest piece on its way, once it is done.
    void write_out(OutputFile& rep) {
        Piece& p = at(written_);
        if (p.done.load(std::memory_order_acquire) == 0) {
            // writer_waits_ and done are set and looked at in one order with the worker's.
            writer_waits_.store(true);
            while (p.done.load() == 0) sleep_while(p.done, 0);
            writer_waits_.store(false, std::memory_order_relaxed);
        }
        rep.put_raw(p.records->data(), p.records->size());
        ++written_;
    }

    // Takes the oldest piece not yet taken, one worker a piece, until the run's thread stops
    // the workers.
    void work() {
        std::size_t seq = taken_.load(std::memory_order_relaxed);
        for (;;) {
            const std::uint32_t news = news_.load();
            const std::size_t ready = published_.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_relaxed)) return;
            if (seq < ready) {
                if (taken_.compare_exchange_weak(seq, seq + 1, std::memory_order_relaxed)) {
                    compute(at(seq));
                    seq = taken_.load(std::memory_order_relaxed);
                }
                continue;
            }
            if (!news_changes(news)) {
                // asleep_ and news_ are set and looked at in one order with the run's thread.
                asleep_.fetch_add(1);
                sleep_while(news_, news);
                asleep_.fetch_sub(1);
            }
            seq = taken_.load(std::memory_order_relaxed);
        }
    }

    void compute(Piece& p) {
        MemoryRecords& out = *p.records;
        out.clear();
        if (p.heading) heading(out, table_, p.I);
        float T;
        for (int k = 0; k < p.n && p.rows.next(T); ++k) row(out, table_, p.I, T);
        p.done.store(1);
        if (writer_waits_.load()) wake(p.done, 1);
    }

    // Whether news_ moves on from `news` within about 50 microseconds, about the time the run's
    // thread takes to write a piece.
    bool news_changes(std::uint32_t news) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        for (;;) {
            for (int k = 0; k < 64; ++k) {
                if (news_.load(std::memory_order_relaxed) != news) return true;
                pause();
            }
            if (std::chrono::steady_clock::now() > until) return false;
        }
    }

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    const CompoundTable& table_;
    std::vector<Piece> pieces_;
    std::vector<std::thread> workers_;
    std::size_t written_ = 0;  // pieces written out, in order (the run's thread only)
    // Written by the run's thread, read by the workers.
    alignas(64) std::atomic<std::size_t> published_{0};  // pieces ready for the workers, in order
    std::atomic<std::uint32_t> news_{0};                 // moves on at every piece and at the stop
    std::atomic<bool> stop_{false};
    // Written by the workers.
    alignas(64) std::atomic<std::size_t> taken_{0};  // pieces taken by a worker, in order
    std::atomic<int> asleep_{0};                      // workers waiting on news_
    std::atomic<bool> writer_waits_{false};           // the run's thread waits for a piece
};

}  // namespace

int RowTemperatures::skip(int count) {
    int n = 0;
    float T;
    while (n < count) {
        // From a grid row already listed (stage 1, so above 0 K; a grid of more than one row
        // has a positive step), whole steps that hold neither the boiling nor the critical row:
        // each lists the grid row it ends on, as the boiling, critical and grid stages of
        // next() would, T_ the same sum.
        while (n < count && stage_ == 1 && J_ < NSTEP_) {
            const float TNEXT = T_ + D_;
            if (boils_inside(T_, TNEXT) || critical_inside(T_, TNEXT)) break;
            T_ = TNEXT;
            ++J_;
            ++n;
        }
        if (n == count || !next(T)) break;
        ++n;
    }
    return n;
}

bool RowTemperatures::next(float& T) {
    for (;;) {
        if (J_ > NSTEP_) return false;
        switch (stage_) {
            case 0:
                stage_ = 1;
                if (T_ > 0.0f) {
                    T = T_;
                    return true;
                }
                break;
            case 1:
                if (J_ == NSTEP_) {
                    J_ = NSTEP_ + 1;
                    return false;
                }
                TNEXT_ = T_ + D_;
                stage_ = 2;
                if (boils_inside(T_, TNEXT_)) {
                    T = tboil_;
                    return true;
                }
                break;
            default: {
                const float before = T_;
                stage_ = 0;
                T_ = TNEXT_;
                ++J_;
                if (critical_inside(before, TNEXT_)) {
                    T = tcrit_;
                    return true;
                }
                break;
            }
        }
    }
}

void write_tables(OutputFile& rep, const CompoundTable& table, const Grid& grid, const RunSettings& settings) {
    std::int64_t rows = 0;
    for (int I = 1; I <= table.NCOMP; ++I) {
        if (listed(table, I) && grid.NSTEP >= 0) rows += grid.NSTEP + 1;
    }
    if (settings.threads == 1 || rows < settings.threaded_rows) return write_tables_here(rep, table, grid);
    int threads = settings.threads;
    if (threads == 0) {
        cpu_set_t cpus;
        threads = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    }
    if (settings.thread_limit > 0 && threads > settings.thread_limit) threads = settings.thread_limit;
    if (threads > kMaxThreads) threads = kMaxThreads;
    if (threads < 2) return write_tables_here(rep, table, grid);
    std::unique_ptr<ParallelTables> parallel;
    try {
        parallel = std::make_unique<ParallelTables>(table, threads);
    } catch (const std::system_error&) {
        return write_tables_here(rep, table, grid);  // no thread to be had
    }
    parallel->write(rep, grid);
}

}  // namespace qm
