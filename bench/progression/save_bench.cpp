// A save (cipher, flushed temporary file, rename) and a load (read, decipher, parse) of the record.
// Both happen on the main thread, once at start-up and once per unlock, so they should stay well
// under a frame: the goal is below 16 ms for a save on an ordinary disk and below 1 ms for a load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/folders.h"
#include "game/progression/SaveSystem.h"

namespace {

using namespace unseen;

struct DataFolder {
    DataFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "unseen-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        AppFolders::Set(path, path, AppFolders::streamingAssetsPath());
        SaveSystem::ResetFilePathForTests();
        Log::SetConsoleEnabled(false);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        Log::SetConsoleEnabled(true);
    }
    std::string path;
};

void BM_Save(benchmark::State& state) {
    DataFolder folder;
    PlayerData data;
    for (auto _ : state) benchmark::DoNotOptimize(SaveSystem::Save(data));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    DataFolder folder;
    if (!SaveSystem::Save(PlayerData())) state.SkipWithError("cannot write the save file");
    for (auto _ : state) benchmark::DoNotOptimize(SaveSystem::Load());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// A record holding many achievement keys (a hand-edited or hostile file): reading it into the
// record and writing it back should grow with the key count, not with its square.
std::string RecordWithKeys(long keys) {
    std::string text = "{\"gameAchievements\": {";
    for (long i = 0; i < keys; ++i) text += (i ? ", \"Key" : "\"Key") + std::to_string(i) + "\": true";
    return text + "}, \"saveDataVersion\": 2}";
}

void BM_ReadRecordWithManyKeys(benchmark::State& state) {
    const std::string text = RecordWithKeys(state.range(0));
    for (auto _ : state) {
        PlayerData record;
        std::string error;
        if (!PlayerData::FromJsonText(text, record, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadRecordWithManyKeys)->Arg(20000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_WriteRecordWithManyKeys(benchmark::State& state) {
    PlayerData record;
    std::string error, text;
    if (!PlayerData::FromJsonText(RecordWithKeys(state.range(0)), record, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!record.ToJsonText(text, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteRecordWithManyKeys)->Arg(20000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
