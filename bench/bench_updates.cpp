// Monthly archive downloads on loopback: a 64 MiB signed archive of stored
// entries through GetFile and the in-process install (throughput, at least
// 50 MB/s wanted), the processor time taken while a body trickles in at
// 100 KB/s (under 10% of one core wanted: the waits sleep, they do not
// spin), and curl on the same address for scale.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "platform/qt/qt_http_getter.h"
#include "tests/support/fake_http_server.h"
#include "tools/sign_update/update_signer.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/download_file.h"
#include "wexonda/updates/ui/qt_event_loop.h"
#include "wexonda/updates/update_archive.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Together with kIndexBytes, this is 64 MiB of stored entries.
constexpr std::size_t kDataBytes = 60u << 20;
constexpr std::size_t kIndexBytes = 4u << 20;
// At 10 KiB every 100 ms, these 600 KiB take about six seconds to arrive.
constexpr std::size_t kTrickleBytes = 600u * 1024;
constexpr std::string_view kMonth = "200711";

// This is a linear congruential sequence that keeps the top byte of each state. It is the same for
// every run; the entries use different seeds so their contents differ.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& c : bytes) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 24);
    }
    return bytes;
}

// Content-Length is the exact body size, and the connection closes after the one reply.
std::string HttpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added together; microsecond sums above a million are still right,
    // because they become a fraction of a second.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Fixture {
    // The comma expression removes the whole updates folder before work is set, so each fixture
    // starts empty. work is declared first because session's initialiser reads it.
    Fixture()
        : work((fs::remove_all(bench::DataRoot() / "updates"), bench::DataRoot() / "updates" / "work")),
          session("bench_updates", "the working folder is gone", "C=" + work.string(), work, log)
    {
        testing_support::CoreApplication();
        fs::create_directories(work);
        keys = signer::MakeKeyPair();
        const std::string zip =
            signer::BuildZip({{std::string(kMonth) + ".DAT", Pattern(kDataBytes, 1), signer::EntryKind::File},
                              {std::string(kMonth) + ".IDX", Pattern(kIndexBytes, 2), signer::EntryKind::File}},
                             true);
        if (zip.empty()) bench::Fail("bench_updates", "cannot build the archive");
        // The reply includes its HTTP header, so archiveBytes and every rate computed from it
        // count those header bytes too.
        reply = HttpReply(signer::SignZip(zip, keys.secretKey));
        archiveBytes = reply.size();
        (*session).site.UpdateArchiveSigner = keys.publicHex;
        (*session).updates.DownloadFileName = std::string(kMonth) + ".exe";
    }

    std::string Get(testing_support::FakeHttpServer& server)
    {
        // Each Get builds a new DownloadFile whose wait step runs one QtEventWait with 0.
        wexonda::DownloadFile transfer(*session,
                                       wexonda::DownloadSetup{getter, views, [] { wexonda::QtEventWait()(0); }, work});
        return transfer.GetFile(server.Base() + "/" + std::string(kMonth) + ".exe", std::string(kMonth) + ".exe");
    }

    fs::path work;
    wexonda::DiscardLogSink log;
    bench::BenchSession session;
    platform::QtHttpGetter getter;
    wexonda::HeadlessDownloadViews views;
    signer::KeyPair keys;
    std::string reply;
    std::size_t archiveBytes = 0;
};

Fixture& Shared()
{
    // The heap Fixture is never deleted, so it is not destroyed at exit. All three benchmarks
    // share one archive and one key pair.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void BM_GetFileAndInstall(benchmark::State& state)
{
    Fixture& f = Shared();
    testing_support::FakeHttpServer server;
    double transferSeconds = 0;
    double installSeconds = 0;
    for (auto _ : state) {
        // Removing the installed files and queueing the reply are left out of the timing. Every
        // iteration queues exactly one reply for its one Get.
        state.PauseTiming();
        fs::remove(f.work / (std::string(kMonth) + ".DAT"));
        fs::remove(f.work / (std::string(kMonth) + ".IDX"));
        server.replies.push_back(f.reply);
        state.ResumeTiming();
        const auto start = Clock::now();
        const std::string result = f.Get(server);
        const auto transferred = Clock::now();
        const wexonda::ArchiveOutcome outcome =
            wexonda::InstallArchiveFile(f.work / (std::string(kMonth) + ".exe"), f.work, kMonth, f.keys.publicHex);
        transferSeconds += std::chrono::duration<double>(transferred - start).count();
        installSeconds += std::chrono::duration<double>(Clock::now() - transferred).count();
        // The times are added up before the check. A failed install is reported with the transfer
        // result's text only.
        if (result != wexonda::kTransferOk || outcome != wexonda::ArchiveOutcome::Installed) {
            state.SkipWithError(("transfer: " + result).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.archiveBytes));
    const double megabytes = static_cast<double>(state.iterations() * f.archiveBytes) / 1e6;
    state.counters["MB_per_s"] = megabytes / (transferSeconds + installSeconds);
    state.counters["transfer_MB_per_s"] = megabytes / transferSeconds;
    state.counters["install_MB_per_s"] = megabytes / installSeconds;
    // The flag is 1 when the combined rate reaches 50 MB/s, counting a megabyte as 1e6 bytes.
    state.counters["at_least_50_MB_per_s"] = megabytes / (transferSeconds + installSeconds) >= 50 ? 1 : 0;
}
BENCHMARK(BM_GetFileAndInstall)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrickleProcessorShare(benchmark::State& state)
{
    Fixture& f = Shared();
    testing_support::FakeHttpServer server;
    const std::string reply = HttpReply(Pattern(kTrickleBytes, 3));
    double share = 0;
    for (auto _ : state) {
        server.replies.push_back(reply);
        // 10 KB every 100 ms: 100 KB/s.
        server.pacing.push_back(testing_support::FakeHttpServer::Pacing{10 * 1024, 100, std::string::npos, true});
        const double cpuStart = ProcessorSeconds();
        const auto wallStart = Clock::now();
        const std::string result = f.Get(server);
        const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        // For example, 0.3 s of processor time over 6 s of wall time is a share of 0.05, reported
        // as 5.
        share = (ProcessorSeconds() - cpuStart) / wall;
        // Both kTransferOk and kTransferUnsuccessful are accepted; any other result skips the
        // benchmark.
        if (result != wexonda::kTransferUnsuccessful && result != wexonda::kTransferOk) {
            state.SkipWithError(("transfer: " + result).c_str());
            return;
        }
    }
    // This is the share of the last iteration; with Iterations(1) there is only one.
    state.counters["core_share_percent"] = share * 100;
    state.counters["under_10_percent"] = share < 0.10 ? 1 : 0;
}
BENCHMARK(BM_TrickleProcessorShare)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlSameAddress(benchmark::State& state)
{
    Fixture& f = Shared();
    testing_support::FakeHttpServer server;
    for (auto _ : state) {
        server.replies.push_back(f.reply);
        QProcess curl;
        // curl fetches the same address silently and discards the body into /dev/null.
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            QString::fromStdString(server.Base() + "/" + std::string(kMonth) + ".exe")});
        if (!curl.waitForStarted(5000)) {
            state.SkipWithError("curl does not start");
            return;
        }
        const auto wait = wexonda::QtEventWait();
        while (curl.state() != QProcess::NotRunning) wait(1);
        if (curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.archiveBytes));
    // kIsRate divides the megabytes by the benchmark's elapsed time, which turns them into MB per
    // second.
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * f.archiveBytes) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurlSameAddress)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
