// Definitions for the dictionary screen from a WordNet database.
//
// index.<pos> holds one sorted line per lemma ("lemma pos synset_cnt p_cnt ptr... sense_cnt
// tagsense_cnt offset..."), data.<pos> one line per synset at the byte offset the index names,
// with the gloss after "| ". <pos>.exc lists irregular forms ("went go"); regular ones are undone
// by WordNet's suffix rules.

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Strings.h"
#include "ui/ReferenceLibraryViewController.h"

namespace ui {

namespace {

// Counts glosses kept, so a synset whose gloss can't be read takes up no place.
constexpr size_t kMaxSensesPerPart = 4;

// WordNet::parts_ uses the same indexes as this table, so its order is also the order of the
// sections in a definition.
struct PartOfSpeech {
    const char* file;   // index.<file>, data.<file>, <file>.exc
    const char* title;  // shown above its senses
    // Each pair is an ending to strip and the text to put in its place. Order matters, as the
    // first form found in the index wins: for verbs "hoped" tries "hope" before "hop".
    std::vector<std::pair<const char*, const char*>> suffixRules;
};

const std::array<PartOfSpeech, 4>& partsOfSpeech() {
    static const std::array<PartOfSpeech, 4> parts{{
        {"noun",
         "noun",
         {{"s", ""},
          {"ses", "s"},
          {"xes", "x"},
          {"zes", "z"},
          {"ches", "ch"},
          {"shes", "sh"},
          {"men", "man"},
          {"ies", "y"}}},
        {"verb",
         "verb",
         {{"s", ""},
          {"ies", "y"},
          {"es", "e"},
          {"es", ""},
          {"ed", "e"},
          {"ed", ""},
          {"ing", "e"},
          {"ing", ""}}},
        {"adj", "adjective", {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}}},
        {"adv", "adverb", {}},
    }};
    return parts;
}

// A file that can't be opened reads as empty, so its lemmas are simply not found and no error is
// raised.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// The text of one WordNet part of speech, read once.
struct PartFiles {
    // Held whole in memory. findIndexLine returns views into it, so it must not change once load()
    // is done.
    std::string index;
    std::string dataPath;  // read by offset: the data files are large and only a few lines are
                           // wanted
    std::vector<std::pair<std::string, std::string>> exceptions;  // sorted by inflected form
};

// Gives the line around byte pos without its newline. A pos on a newline belongs to the line it
// ends, hence the search from pos - 1: with "ab", a newline and "cd", pos 2 gives "ab" and pos 4
// gives "cd".
std::string_view lineAt(std::string_view text, size_t pos) {
    const size_t begin = text.rfind('\n', pos == 0 ? 0 : pos - 1);
    const size_t start = (pos == 0 || begin == std::string_view::npos) ? 0 : begin + 1;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(start, end - start);
}

std::string_view firstField(std::string_view line) {
    return line.substr(0, line.find(' '));
}

// Binary search over the sorted lines of an index file (the licence header lines start with
// spaces and sort first). Returns the line whose first field is `lemma`, or empty.
std::string_view findIndexLine(std::string_view index, std::string_view lemma) {
    // Both limits move only to line boundaries, so no line is cut. Keys compare byte by byte, and
    // the file must be sorted the same way.
    size_t low = 0, high = index.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        std::string_view line = lineAt(index, mid);
        // The line is a view into index, so the pointer difference is its byte position.
        const size_t lineStart = static_cast<size_t>(line.data() - index.data());
        std::string_view key = firstField(line);
        if (key == lemma) return line;
        if (key < lemma) {
            // The extra 1 steps over the newline. After a last line without one, low passes the
            // end and the loop stops.
            low = lineStart + line.size() + 1;
        } else {
            high = lineStart;
        }
    }
    return {};
}

// Runs of spaces give no empty fields, which keeps the positions synsetOffsets counts on. The
// results are views, valid only as long as the text behind line.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole text must be a number: "12a", empty text and a value too large for size_t all give
// nullopt.
std::optional<size_t> number(std::string_view text) {
    size_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The synset offsets an index line names; none for a damaged line.
std::vector<size_t> synsetOffsets(std::string_view line) {
    const auto f = fields(line);
    if (f.size() < 4) return {};
    auto synsetCount = number(f[2]);
    auto pointerCount = number(f[3]);
    if (!synsetCount || !pointerCount) return {};
    // Skips the four leading fields, the pointer symbols and the two counts after them. With 2
    // pointers the first offset is field 8.
    const size_t first = 4 + *pointerCount + 2;
    std::vector<size_t> offsets;
    // Stops at the stated synset count or the end of the line, so a short line gives fewer
    // offsets.
    for (size_t i = first; i < f.size() && offsets.size() < *synsetCount; ++i) {
        if (auto offset = number(f[i])) offsets.push_back(*offset);
    }
    return offsets;
}

// The gloss of the synset at `offset` without its quoted examples.
std::string glossAt(const std::string& dataPath, size_t offset) {
    // Binary mode keeps byte offsets exact. The offset must be the start of a line, since reading
    // runs from there to the next newline.
    std::ifstream in(dataPath, std::ios::binary);
    if (!in.seekg(static_cast<std::streamoff>(offset))) return {};
    std::string text;
    if (!std::getline(in, text)) return {};
    std::string_view line(text);
    const size_t bar = line.find(" | ");
    if (bar == std::string_view::npos) return {};
    std::string_view gloss = line.substr(bar + 3);
    // Cuts at the first quoted example, so a gloss like: a small cat; "the kitten slept" becomes:
    // a small cat.
    const size_t example = gloss.find("; \"");
    if (example != std::string_view::npos) gloss = gloss.substr(0, example);
    return base::trimmed(gloss);
}

// Lists candidate lemmas in order of preference: the word itself, its irregular base forms, then
// the suffix rules. Candidates need not be real words, as the caller checks them against the
// index. Under the noun rules "boxes" gives "boxes", "boxe" and "box".
std::vector<std::string> baseForms(const PartFiles& files, const PartOfSpeech& part,
                                   const std::string& word) {
    std::vector<std::string> forms{word};
    auto exception = std::lower_bound(
        files.exceptions.begin(), files.exceptions.end(), word,
        [](const auto& entry, const std::string& key) { return entry.first < key; });
    // An inflected form may have several entries; the sort in load() puts them side by side.
    for (; exception != files.exceptions.end() && exception->first == word; ++exception) {
        forms.push_back(exception->second);
    }
    for (const auto& [suffix, ending] : part.suffixRules) {
        const std::string_view s(suffix);
        // The word must be longer than the suffix, so "s" alone isn't stripped to an empty form.
        if (word.size() > s.size() && word.compare(word.size() - s.size(), s.size(), s) == 0) {
            forms.push_back(word.substr(0, word.size() - s.size()) + ending);
        }
    }
    return forms;
}

// Looks terms up in one WordNet folder. The first lookup loads the index and exception files;
// after that parts_ is only read, while glosses come from the data files on each request.
class WordNet final : public DefinitionSource {
  public:
    explicit WordNet(std::string folder) : folder_(std::move(folder)) {}

    std::optional<std::string> definition(std::string_view term) override {
        // Simultaneous first lookups wait here until loading has finished, so none sees
        // half-filled parts_.
        std::call_once(loaded_, [this] { load(); });
        std::string word = base::lowercased(base::trimmed(term));
        // WordNet joins the words of a lemma with underscores, so "Ice cream" is looked up as
        // "ice_cream".
        std::replace(word.begin(), word.end(), ' ', '_');
        if (word.empty()) return std::nullopt;
        std::string text;
        for (size_t p = 0; p < parts_.size(); ++p) {
            const auto& part = partsOfSpeech()[p];
            std::vector<std::string> senses;
            for (const auto& form : baseForms(parts_[p], part, word)) {
                std::string_view line = findIndexLine(parts_[p].index, form);
                if (line.empty()) continue;
                for (size_t offset : synsetOffsets(line)) {
                    if (senses.size() == kMaxSensesPerPart) break;
                    std::string gloss = glossAt(parts_[p].dataPath, offset);
                    if (!gloss.empty()) senses.push_back(std::move(gloss));
                }
                break;  // the first base form found is the word's
            }
            // A part of speech without a readable gloss adds no title; if that holds for all four,
            // the result is nullopt.
            if (senses.empty()) continue;
            if (!text.empty()) text += "\n\n";
            text += part.title;
            for (size_t i = 0; i < senses.size(); ++i) {
                text += "\n" + std::to_string(i + 1) + ". " + senses[i];
            }
        }
        if (text.empty()) return std::nullopt;
        return text;
    }

  private:
    void load() {
        for (size_t p = 0; p < parts_.size(); ++p) {
            const std::string name = partsOfSpeech()[p].file;
            auto& files = parts_[p];
            files.index = readText(folder_ + "/index." + name);
            files.dataPath = folder_ + "/data." + name;
            const std::string exc = readText(folder_ + "/" + name + ".exc");
            size_t start = 0;
            while (start < exc.size()) {
                size_t end = exc.find('\n', start);
                if (end == std::string::npos) end = exc.size();
                const auto f = fields(std::string_view(exc).substr(start, end - start));
                // Only the first base form on a line is kept, and lines with fewer than two fields
                // are skipped.
                if (f.size() >= 2) files.exceptions.emplace_back(f[0], f[1]);
                start = end + 1;
            }
            // baseForms needs this order for its binary search. Being stable, the sort keeps
            // entries for the same inflected form in file order, so the one listed first is tried
            // first.
            std::stable_sort(files.exceptions.begin(), files.exceptions.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }

    std::string folder_;
    std::once_flag loaded_;
    std::array<PartFiles, 4> parts_;
};

}  // namespace

// Reads nothing yet, so a wrong folder shows up only as lookups that find no definition.
std::shared_ptr<DefinitionSource> ReferenceLibraryViewController::definitionsFromWordNet(
    const std::string& folder) {
    return std::make_shared<WordNet>(folder);
}

}  // namespace ui
