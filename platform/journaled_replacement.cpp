#include "platform/journaled_replacement.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "platform/file_mode.h"

namespace toa {
namespace {

namespace fs = std::filesystem;
using Entry = JournaledReplacement::Entry;

// The names of a target's new file and of its old one while it is moved aside.
constexpr std::string_view kNewSuffix = ".toa-nuevo";
constexpr std::string_view kOldSuffix = ".toa-anterior";
constexpr std::string_view kJournalHeader = "TransOrbetaArdel: reemplazo en curso";
constexpr std::string_view kJournalEnd = "fin";

fs::path withSuffix(const fs::path& folder, const std::string& name, std::string_view suffix) {
    return folder / (name + std::string(suffix));
}

bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// One line per target: "1 ASIGNOMT.DBF" when it existed, "0 ..." when it is new.
std::string journalText(const std::vector<Entry>& entries) {
    std::string text = std::string(kJournalHeader) + "\n";
    for (const Entry& entry : entries) text += (entry.existed ? "1 " : "0 ") + entry.name + "\n";
    return text + std::string(kJournalEnd) + "\n";
}

std::vector<Entry> readJournal(const fs::path& journal) {
    std::ifstream in(journal, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto damaged = [&] {
        return Error("El diario de reemplazo " + journal.string() +
                     " está dañado; las tablas pueden estar mezcladas");
    };
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kJournalHeader) throw damaged();
    std::vector<Entry> entries;
    while (std::getline(lines, line)) {
        if (line == kJournalEnd) return entries;
        // Only a bare file name of the folder, so a damaged journal cannot reach other files.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ' ||
            line.find_first_of("/\\:", 2) != std::string::npos || line.substr(2) == "." ||
            line.substr(2) == "..")
            throw damaged();
        entries.push_back({line.substr(2), line[0] == '1'});
    }
    throw damaged();
}

// Every old file back under its name, every new one gone, then the journal; each step is skipped
// when an earlier attempt already took it.
void undo(const fs::path& folder, const std::vector<Entry>& entries, FileSteps& steps) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const fs::path target = folder / entry->name;
        const fs::path old = withSuffix(folder, entry->name, kOldSuffix);
        if (present(old))
            steps.rename(old, target);
        else if (!entry->existed && present(target))
            steps.remove(target);
        steps.remove(withSuffix(folder, entry->name, kNewSuffix));
    }
    steps.syncFolder(folder);
    steps.remove(withSuffix(folder, kJournalName, kNewSuffix));
    steps.remove(folder / kJournalName);
    steps.syncFolder(folder);
}

// New files staged by a run that ended before its journal, old files of a run that ended after
// its commit, a journal written only in part: none is part of any table.
void removeLeftovers(const fs::path& folder, FileSteps& steps) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(kNewSuffix) || name.ends_with(kOldSuffix)) steps.remove(it->path());
    }
}

}  // namespace

JournaledReplacement::JournaledReplacement(fs::path folder, FileSteps& steps)
    : folder_(std::move(folder)), steps_(steps) {}

JournaledReplacement::~JournaledReplacement() {
    for (const Entry& entry : entries_) {
        try {
            steps_.remove(withSuffix(folder_, entry.name, kNewSuffix));
        } catch (...) {
            // A leftover goes with the next run.
        }
    }
}

void JournaledReplacement::stage(const fs::path& target,
                                 const std::function<void(std::ostream&)>& write) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        throw Error("No se pudo reemplazar el archivo " + target.string() +
                    ": no es un archivo normal");
    }
    const std::string name = target.filename().string();
    const fs::path staged = withSuffix(folder_, name, kNewSuffix);
    entries_.push_back({name, existed});
    steps_.writeDurably(staged, target, write);
    if (existed) copyFileMode(target, staged);
}

void JournaledReplacement::commit() {
    const fs::path journal = folder_ / kJournalName;
    try {
        const fs::path journalStaged = withSuffix(folder_, kJournalName, kNewSuffix);
        steps_.writeDurably(journalStaged, journal,
                            [&](std::ostream& out) { out << journalText(entries_); });
        steps_.rename(journalStaged, journal);
        steps_.syncFolder(folder_);
        for (const Entry& entry : entries_) {
            const fs::path target = folder_ / entry.name;
            if (entry.existed) steps_.rename(target, withSuffix(folder_, entry.name, kOldSuffix));
            steps_.rename(withSuffix(folder_, entry.name, kNewSuffix), target);
        }
        steps_.syncFolder(folder_);
        steps_.remove(journal);
    } catch (const std::exception& failure) {
        try {
            undo(folder_, entries_, steps_);
        } catch (const std::exception&) {
            throw Error(std::string(failure.what()) +
                        "; las tablas anteriores se restaurarán en la próxima ejecución");
        }
        throw;
    }
    steps_.syncFolder(folder_);
    // Committed: the old files are of no use now, and a leftover goes with the next run.
    const std::vector<Entry> committed = std::move(entries_);
    entries_.clear();
    for (const Entry& entry : committed) {
        try {
            steps_.remove(withSuffix(folder_, entry.name, kOldSuffix));
        } catch (...) {
            // A leftover goes with the next run.
        }
    }
}

void recoverReplacement(const fs::path& folder, FileSteps& steps) {
    const fs::path journal = folder / kJournalName;
    if (present(journal)) undo(folder, readJournal(journal), steps);
    removeLeftovers(folder, steps);
}

}  // namespace toa
