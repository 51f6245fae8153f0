/*
 * Turns the Markdown tables of the level's story document into maps and sets that tests can
 * compare with dialogue and scene data. ReadStoryDocument loads the text, and StoryDocument::Read
 * goes through it line by line, remembering the latest "## " heading, which decides how a table
 * row is understood. Rows are split by Cells, and names are taken from between backquotes by
 * Quoted. Rows that do not fit their section's form are skipped without an error, so a test should
 * also check that the table it needs is not empty.
 */
#pragma once
// docs/level-story.md read as data: the tables the level's dialogue and its scene are held to.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace unseen::test {

// A file that cannot be opened gives an empty string, and so an empty document, not an error.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tables of docs/level-story.md, by section.
struct StoryDocument {
    std::set<int> entries;
    std::map<std::pair<std::string, std::string>, std::set<std::string>> calls;  // (object, component) -> operations
    std::map<std::string, std::set<std::string>> objectives;                     // name -> sub-objectives
    std::set<std::string> notifyingObjectives;
    std::set<int> enemyPositions;
    std::map<std::string, std::string> notifications;  // object -> "category.key"
    // The scene's side of the tables.
    struct Entry {
        int node = 0;
        std::string trigger;  // the object the "Started by" cell names first
        std::string how;      // the cell as written
    };
    std::vector<Entry> entryRows;
    // An object listed in several rows, one for each component, has these cells joined without a
    // separator.
    std::map<std::string, std::string> startState;               // object -> its "What it is" cell
    std::map<std::string, std::set<std::string>> objectsToEnable;  // objective -> object names
    std::vector<std::string> objectiveOrder;
    std::map<int, std::string> enemySpots;                         // index -> spot name

    // Every `quoted` name in a table cell.
    static std::vector<std::string> Quoted(const std::string& cell) {
        std::vector<std::string> out;
        // Backquotes are taken in pairs: "`A` or `B`" gives A and B. An opening one without a
        // partner ends the search.
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            out.push_back(cell.substr(open + 1, close - open - 1));
            open = close + 1;
        }
        return out;
    }
    static std::vector<std::string> Cells(const std::string& row) {
        std::vector<std::string> cells;
        // The leading bar is dropped so that it makes no empty first cell. "| a | b |" gives
        // exactly "a" and "b", because getline yields nothing after the final bar; an empty cell
        // in between is kept, so columns hold their positions.
        std::stringstream s(row.substr(1));
        for (std::string cell; std::getline(s, cell, '|');) {
            const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        return cells;
    }
    static bool Number(const std::string& cell, int& out) {
        // Accepts digits only, which also rejects the table's heading row. A sign or a space
        // inside the cell makes it fail, and out is then left as it was.
        if (cell.empty() || cell.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(cell);
        return true;
    }

    static StoryDocument Read(const std::string& text) {
        StoryDocument doc;
        std::string section;
        std::stringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The heading must match the names below exactly; rows under any other heading are not
            // stored.
            if (line.rfind("## ", 0) == 0) section = line.substr(3);
            if (line.rfind("|", 0) != 0 || line.rfind("|---", 0) == 0) continue;
            const std::vector<std::string> cells = Cells(line);
            if (cells.size() < 2) continue;
            int number = 0;
            if (section == "Entry nodes" && Number(cells[0], number)) {
                doc.entries.insert(number);
                const std::vector<std::string> names = cells.size() >= 3 ? Quoted(cells[2]) : std::vector<std::string>();
                doc.entryRows.push_back({number, names.empty() ? "" : names[0], cells.size() >= 3 ? cells[2] : ""});
            }
            if (section == "Enemy positions" && Number(cells[0], number)) {
                doc.enemyPositions.insert(number);
                const std::vector<std::string> spot = Quoted(cells[1]);
                if (!spot.empty()) doc.enemySpots[number] = spot[0];
            }
            // From here on a row is known by the single quoted name in its first cell. Heading
            // rows have none and drop out here.
            const std::vector<std::string> first = Quoted(cells[0]);
            if (first.size() != 1) continue;
            if (section == "Objects the dialogue calls" && cells.size() >= 3) {
                const std::vector<std::string> component = Quoted(cells[1]);
                if (component.size() != 1) continue;
                // Rows with the same object and component add to one set of operations.
                auto& ops = doc.calls[{first[0], component[0]}];
                for (const std::string& op : Quoted(cells[2])) ops.insert(op);
                if (cells.size() >= 4 && !cells[3].empty()) doc.startState[first[0]] += cells[3];
            }
            if (section == "Objectives" && cells.size() >= 3) {
                auto& subs = doc.objectives[first[0]];
                for (const std::string& sub : Quoted(cells[2])) subs.insert(sub);
                if (cells[1] == "yes") doc.notifyingObjectives.insert(first[0]);
                doc.objectiveOrder.push_back(first[0]);
                if (cells.size() >= 5)
                    for (const std::string& object : Quoted(cells[4])) doc.objectsToEnable[first[0]].insert(object);
            }
            if (section == "Notifications" && Quoted(cells[1]).size() == 1) doc.notifications[first[0]] = Quoted(cells[1])[0];
        }
        return doc;
    }
};

inline StoryDocument ReadStoryDocument() {
    return StoryDocument::Read(ReadFile(std::string(UNSEEN_TEST_DOCS_DIR) + "/level-story.md"));
}

}  // namespace unseen::test
