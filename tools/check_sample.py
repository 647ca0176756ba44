#!/usr/bin/env python3
"""Checks the sample program folder (data/sample) for what can be checked mechanically.

Reads the question sources, the four scoring and report table files, the scale
paragraph files and OLPINVAL.TXT the way the program reads them, and checks their
shape, their bounds and that they agree with each other. Prints every problem found
and exits 1 when there is one.

Usage: tools/check_sample.py [SAMPLE_FOLDER]
"""

import os
import sys

SECTION_BOUNDS = [0, 88, 121, 131, 147]
CHOICES = {1: 2, 2: 4, 3: 2, 4: 4}
SECTION_SIZES = {s: SECTION_BOUNDS[s] - SECTION_BOUNDS[s - 1] for s in range(1, 5)}
TWO_TEXT_ITEMS = {113, 116, 118, 119, 120, 121}
SIGNIFICANT_GROUPS = [("ALCOHOL", 10), ("DRUGS", 14), ("DOMESTIC VIOLENCE", 15), ("CONTROL", 11)]
COMPARISON_GROUPS = [("ALCOHOL", 11), ("DRUGS", 11), ("VIOLENCE", 13), ("CONTROL", 12)]
# KeyItems entries per scale, in file order: Alcohol, Control, Drugs, Violence.
KEY_GROUPS = [(2, 13), (3, 12), (4, 16), (5, 18)]
SCALE_NAMES = {1: "Truthfulness", 2: "Alcohol", 3: "Control", 4: "Drugs", 5: "Violence", 6: "Stress Coping"}
PARAGRAPH_FILES = ["OLPVA.TXT", "OLPAL.TXT", "OLPCL.TXT", "OLPDG.TXT", "OLPVI.TXT", "OLPSC.TXT"]
SPLIT_NAMES = ["MEDIUM-LOW", "MEDIUM-HIGH", "MAXIMUM-LOW", "MAXIMUM-HIGH"]

TSV_HEADER = ["ID", "TestQuestion", "QuestionAudio", "ANSWER1", "ANSWER2", "ANSWER3", "ANSWER4", "ANSWER5",
              "ChoiceAudio1", "ChoiceAudio2", "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"]
# Answer type that grid entry must derive for each section from the English ANSWER2.
SECTION_ANSWER_TYPE = {1: 0, 2: 3, 3: 1, 4: 2}
ENGLISH_CHOICES = {1: ["True", "False"], 2: ["Rare or Never", "Sometimes", "Often", "Very Often"], 3: ["Yes", "No"]}

# Widest text that fits its place in the 80-column reports.
WIDTH_SIGNIFICANT = 35  # blank(7) and col 44, two columns, one blank between
WIDTH_INTERVIEW = 35
WIDTH_TREATMENT = 35
WIDTH_COMPARISON = 30  # col 18 and col 49
WIDTH_PARAGRAPH = 72  # written after blank(8)
WIDTH_INVALID = 73  # written after blank(7)

# Court-history points that scoring adds to a scale at most (arrest counts, first
# conviction, total, domestic and assault points).
COURT_MAX = {2: 10, 4: 10, 5: 5 + 5 + 10 + 8}


class CheckError(Exception):
    pass


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, text):
        self.items.append("%s: %s" % (where, text))

    def check(self, condition, where, text):
        if not condition:
            self.add(where, text)
        return condition


def section_of(item):
    for s in range(1, 5):
        if SECTION_BOUNDS[s - 1] < item <= SECTION_BOUNDS[s]:
            return s
    return 0


def answer_type(answer2):
    """The answer form grid entry derives from an item's ANSWER2 text."""
    head = answer2[:5]
    if head == "False":
        return 0
    if head == "Somet":
        return 3
    if head == "Mostl":
        return 4
    if head == "Often":
        return 5
    if answer2 == "No":
        return 1
    return 2


class TableReader:
    """Sequential field and line reads over one table file, as the program does them.

    A field ends at a comma or a line end, leading blanks are skipped, a quoted text
    keeps its commas; a line read takes the rest of the current line unchanged, and
    after a field that ended at a line end that is the whole next line.
    """

    def __init__(self, folder, name):
        self.name = name
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            raise CheckError("%s: cannot be read (%s)" % (name, e.strerror))
        self.text = data.decode("cp1252", errors="replace")
        self.raw = data
        self.pos = 0

    def line_number(self):
        return self.text.count("\n", 0, self.pos) + 1

    def where(self):
        return "%s line %d" % (self.name, self.line_number())

    def at_end(self):
        return self.pos >= len(self.text)

    def _skip_line_end(self):
        if self.text.startswith("\r\n", self.pos):
            self.pos += 2
        elif self.text.startswith("\n", self.pos):
            self.pos += 1

    def field(self):
        if self.at_end():
            raise CheckError("%s: the file ends where a field is expected" % self.where())
        while self.pos < len(self.text) and self.text[self.pos] in " \t":
            self.pos += 1
        if self.text.startswith('"', self.pos):
            close = self.text.find('"', self.pos + 1)
            if close < 0:
                raise CheckError("%s: a quoted field is not closed" % self.where())
            value = self.text[self.pos + 1:close]
            self.pos = close + 1
            while self.pos < len(self.text) and self.text[self.pos] in " \t":
                self.pos += 1
            if self.text.startswith(",", self.pos):
                self.pos += 1
            else:
                self._skip_line_end()
            return value
        end = self.pos
        while end < len(self.text) and self.text[end] not in ",\r\n":
            end += 1
        value = self.text[self.pos:end].rstrip(" \t")
        self.pos = end
        if self.text.startswith(",", self.pos):
            self.pos += 1
        else:
            self._skip_line_end()
        return value

    def number(self, what):
        where = self.where()
        value = self.field()
        try:
            n = int(value)
        except ValueError:
            raise CheckError("%s: %s must be a whole number, found %r" % (where, what, value))
        if not -32768 <= n <= 32767:
            raise CheckError("%s: %s %d does not fit 16 bits" % (where, what, n))
        return n

    def numbers(self, count, what):
        return [self.number(what) for _ in range(count)]

    def line(self):
        if self.at_end():
            raise CheckError("%s: the file ends where a line is expected" % self.where())
        end = self.text.find("\n", self.pos)
        if end < 0:
            end = len(self.text)
        value = self.text[self.pos:end]
        self.pos = end + 1
        return value[:-1] if value.endswith("\r") else value

    def rest_is_empty(self):
        return self.text[self.pos:].strip() == ""


def in_bounds(problems, where, value, low, high, what):
    return problems.check(low <= value <= high, where, "%s %d is outside %d-%d" % (what, value, low, high))


def load_tables(folder, problems):
    """Reads the four table files in the program's order; returns the tables."""
    t = {}
    rpt = TableReader(folder, "OLPPPRPT.TXT")
    com_file = TableReader(folder, "OLPPP.TXT")
    b1 = TableReader(folder, "OLPPPB1.TXT")
    cmp_file = TableReader(folder, "OLPPPCOM.TXT")
    for reader in (rpt, com_file, b1, cmp_file):
        problems.check(all(byte < 128 for byte in reader.raw), reader.name, "holds characters that are not ASCII")

    t["code_names"] = [[rpt.field() for _ in range(n)] for n in (3, 7, 9, 6)]
    t["range_names"] = [rpt.field() for _ in range(4)]
    t["significant_texts"] = [rpt.line() for _ in range(56)]
    t["interview_texts"] = [rpt.line() for _ in range(64)]
    t["treatment_texts"] = [com_file.line() for _ in range(10)]

    sig = []
    for name, size in SIGNIFICANT_GROUPS:
        sig.append((name, b1.numbers(size, "significant item")))
    t["significant_items"] = sig
    b1.line()
    points = {}
    for section in range(1, 5):
        for answer in range(CHOICES[section] + 1):
            where = b1.where()
            value = b1.field()
            points[(section, answer)] = value
            problems.check(value.isdigit() or value == "", where,
                           "the points of section %d answer %d are not a digit string" % (section, answer))
            problems.check(len(value) == SECTION_SIZES[section], where,
                           "the points of section %d answer %d have %d digits, not one per item (%d)"
                           % (section, answer, len(value), SECTION_SIZES[section]))
    t["points"] = points
    percentiles = {}
    for gender in (1, 2):
        for race in (1, 2, 3):
            b1.line()
            for scale in range(1, 6):
                where = b1.where()
                length = b1.number("row length")
                if not in_bounds(problems, where, length, 0, 98, "row length"):
                    raise CheckError("%s: cannot read on past a row longer than 98" % where)
                percentiles[(scale, race, gender)] = (where, b1.numbers(length, "percentile"))
    t["percentiles"] = percentiles
    t["stress_cuts"] = (b1.where(), b1.numbers(45, "Stress Coping cut"))
    b1.line()
    stress = {}
    for gender in (1, 2):
        for race in (1, 2, 3):
            stress[(race, gender)] = (b1.where(), b1.numbers(44, "Stress Coping percentile"))
    t["stress_percentiles"] = stress
    scale_items = {}
    for scale in range(1, 6):
        where = b1.where()
        count = b1.number("scale item count")
        if not in_bounds(problems, where, count, 0, 31, "scale item count"):
            raise CheckError("%s: cannot read on past a scale of more than 31 items" % where)
        scale_items[scale] = (where, b1.numbers(count, "scale item"))
    t["scale_items"] = scale_items
    t["key_items"] = (b1.where(), b1.numbers(59, "key item"))
    t["truth_correction"] = {scale: (b1.where(), b1.numbers(10, "truth correction")) for scale in range(2, 7)}
    t["minimums"] = {scale: (b1.where(), b1.numbers(12, "minimum percentile")) for scale in range(2, 6)}
    comparison = []
    total = 0
    for name, _size in COMPARISON_GROUPS:
        where = b1.where()
        count = b1.number("comparison item count")
        if count < 0 or total + count > 47:
            raise CheckError("%s: comparison items beyond 47 in all" % where)
        total += count
        comparison.append((name, where, b1.numbers(count, "comparison item")))
    t["comparison_items"] = comparison
    t["comparison_texts"] = [cmp_file.line() for _ in range(total)]

    for reader in (rpt, com_file, b1, cmp_file):
        problems.check(reader.rest_is_empty(), reader.where(), "holds more than the program reads")
    return t


def points_of(tables, item, answer):
    section = section_of(item)
    text = tables["points"].get((section, answer), "")
    position = item - SECTION_BOUNDS[section - 1]
    return int(text[position - 1]) if position <= len(text) and text[position - 1].isdigit() else 0


def max_points(tables, item):
    section = section_of(item)
    return max(points_of(tables, item, a) for a in range(1, CHOICES[section] + 1))


def check_tables(tables, problems):
    names = tables["code_names"]
    problems.check(all(names), "OLPPPRPT.TXT", "code name lists must hold 3, 7, 9 and 6 names")
    ranges = tables["range_names"]
    problems.check(all(r and r == r.strip() for r in ranges), "OLPPPRPT.TXT", "a risk range name is empty")
    problems.check(not set(ranges[0::2]) & set(SPLIT_NAMES), "OLPPPRPT.TXT",
                   "range names 1 and 3 must differ from the split names")

    for label, texts, width in (("significant-item text", tables["significant_texts"], WIDTH_SIGNIFICANT),
                                ("structured-interview text", tables["interview_texts"], WIDTH_INTERVIEW),
                                ("treatment text", tables["treatment_texts"], WIDTH_TREATMENT),
                                ("comparison text", tables["comparison_texts"], WIDTH_COMPARISON)):
        for n, text in enumerate(texts, 1):
            problems.check(text.strip() != "", label, "text %d is empty" % n)
            problems.check(len(text) <= width, label, "text %d is %d characters, more than %d: %r"
                           % (n, len(text), width, text))
            problems.check(text == text.rstrip(), label, "text %d has trailing blanks" % n)

    for n, text in enumerate(tables["interview_texts"]):
        item = 132 + n // 4
        problems.check(text.startswith("%d. " % item), "structured-interview text",
                       "text %d should start with its item number %d" % (n + 1, item))

    # Significant items: four groups, two texts for the six items that have them.
    sig_items = [i for _name, group in tables["significant_items"] for i in group]
    problems.check(len(set(sig_items)) == 50, "OLPPPB1.TXT", "the 50 significant items must all differ")
    problems.check(TWO_TEXT_ITEMS <= set(sig_items), "OLPPPB1.TXT",
                   "items 113, 116 and 118-121 must be significant items")
    n = 0
    for item in sig_items:
        in_bounds(problems, "significant items", item, 1, 147, "item")
        for _ in range(2 if item in TWO_TEXT_ITEMS else 1):
            if n < len(tables["significant_texts"]):
                text = tables["significant_texts"][n]
                problems.check(text.startswith("%d. " % item), "significant-item text",
                               "text %d (%r) should start with its item number %d" % (n + 1, text, item))
            n += 1

    # Percentile norms: within 0-99 and never falling as raw points rise.
    for (scale, race, gender), (where, row) in tables["percentiles"].items():
        for v in row:
            in_bounds(problems, where, v, 0, 99, "percentile")
        problems.check(all(a <= b for a, b in zip(row, row[1:])), where,
                       "%s row (race %d, gender %d) is not monotonic" % (SCALE_NAMES[scale], race, gender))

    where, cuts = tables["stress_cuts"]
    problems.check(all(a < b for a, b in zip(cuts, cuts[1:])), where, "Stress Coping cuts must ascend")
    # Raw Stress Coping points run from 15 (all strain, no coping) to 240.
    problems.check(cuts[0] < 15 and cuts[-1] >= 240, where, "Stress Coping cuts must cover raw points 15-240")
    for (race, gender), (where, row) in tables["stress_percentiles"].items():
        for v in row:
            in_bounds(problems, where, v, 0, 99, "percentile")
        # Higher raw points mean better coping, so risk falls band by band.
        problems.check(all(a >= b for a, b in zip(row, row[1:])), where,
                       "Stress Coping row (race %d, gender %d) must not rise with the bands" % (race, gender))

    # Answer points: an unanswered item earns nothing; it is counted as omitted instead.
    for section in range(1, 5):
        problems.check(set(tables["points"][(section, 0)]) <= {"0"}, "OLPPPB1.TXT",
                       "section %d: an unanswered item should earn no points" % section)

    scale_items = {}
    for scale, (where, items) in tables["scale_items"].items():
        scale_items[scale] = items
        problems.check(len(set(items)) == len(items), where, "%s lists an item twice" % SCALE_NAMES[scale])
        for item in items:
            if in_bounds(problems, where, item, 1, 147, "item"):
                problems.check(max_points(tables, item) > 0, where,
                               "%s item %d earns no points for any answer" % (SCALE_NAMES[scale], item))
    scored = {i for items in scale_items.values() for i in items}

    for _name, group in tables["significant_items"]:
        for item in group:
            if item not in TWO_TEXT_ITEMS:
                # Listed only when its answer earned points, so it must be scored.
                problems.check(item in scored and max_points(tables, item) > 0, "significant items",
                               "item %d is never listed: it earns no points in scales 1-5" % item)
            else:
                problems.check(section_of(item) == 2, "significant items",
                               "two-text item %d must be a rating item (answers 3 and 4)" % item)

    where, keys = tables["key_items"]
    start = 0
    for scale, size in KEY_GROUPS:
        for item in keys[start:start + size]:
            problems.check(item in scale_items.get(scale, []), where,
                           "key item %d is not an item of %s" % (item, SCALE_NAMES[scale]))
            problems.check(max_points(tables, item) in (2, 3), where,
                           "key item %d never earns 2 or 3 points" % item)
        start += size

    for scale, (where, row) in tables["truth_correction"].items():
        for v in row:
            in_bounds(problems, where, v, 0, 98, "truth correction")
    for scale, (where, row) in tables["minimums"].items():
        for v in row:
            in_bounds(problems, where, v, 0, 99, "minimum percentile")
        problems.check(all(a <= b for a, b in zip(row[4:], row[5:])), where,
                       "%s minimums for 3 to 10 deviant answers should not fall" % SCALE_NAMES[scale])

    for (name, size), (read_name, where, items) in zip(COMPARISON_GROUPS, tables["comparison_items"]):
        problems.check(len(items) == size, where, "%s comparison group has %d items, the report lists %d"
                       % (name, len(items), size))
        for item in items:
            if in_bounds(problems, where, item, 1, 147, "item"):
                problems.check(item in scored, where,
                               "comparison item %d is never listed: it earns no points in scales 1-5" % item)
    offset = 0
    for _name, _where, items in tables["comparison_items"]:
        for item in items:
            if offset < len(tables["comparison_texts"]):
                text = tables["comparison_texts"][offset]
                problems.check(text.startswith("%d. " % item), "OLPPPCOM.TXT",
                               "line %d (%r) should start with its item number %d" % (offset + 1, text, item))
            offset += 1

    # Item 146: answer 1 takes 2 points off Drugs, answer 2 off Alcohol; both scales
    # must hold the item with 2 points so those answers cancel in one scale only.
    for scale in (2, 4):
        problems.check(146 in scale_items.get(scale, []), "item 146", "must be an item of %s" % SCALE_NAMES[scale])
    for answer in (1, 2):
        problems.check(points_of(tables, 146, answer) == 2, "item 146",
                       "answer %d must earn 2 points, which scoring takes back from one scale" % answer)

    # Every reachable raw score of scales 1-5 has its own percentile.
    for scale in range(1, 6):
        top = sum(max_points(tables, i) for i in scale_items.get(scale, []))
        top += COURT_MAX.get(scale, 0)
        if scale > 1:
            top += max(tables["truth_correction"][scale][1][:9])
        for (s, race, gender), (where, row) in tables["percentiles"].items():
            if s == scale:
                problems.check(len(row) >= min(top, 98), where,
                               "%s row (race %d, gender %d) ends at %d, raw points reach %d"
                               % (SCALE_NAMES[scale], race, gender, len(row), top))


def read_tsv(folder, language, problems):
    path = os.path.join(folder, "questions", language + ".tsv")
    where = "questions/%s.tsv" % language
    try:
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise CheckError("%s: cannot be read as UTF-8 (%s)" % (where, e))
    problems.check("\r" not in text, where, "has carriage returns")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    problems.check(lines and lines[0].split("\t") == TSV_HEADER, where, "the header line is not exactly the fields")
    rows = []
    for n, line in enumerate(lines[1:], 2):
        fields = line.split("\t")
        if not problems.check(len(fields) == len(TSV_HEADER), "%s line %d" % (where, n),
                              "has %d fields, not %d" % (len(fields), len(TSV_HEADER))):
            continue
        rows.append((n, dict(zip(TSV_HEADER, fields))))
    problems.check(len(rows) == 147, where, "has %d item rows, not 147" % len(rows))
    return rows


def check_questions(folder, problems):
    tables = {}
    for language in ("English", "Spanish"):
        rows = read_tsv(folder, language, problems)
        tables[language] = rows
        audio_text = {}
        question_audio = set()
        for expected, (n, row) in enumerate(rows, 1):
            where = "questions/%s.tsv line %d" % (language, n)
            problems.check(row["ID"] == str(expected), where, "ID %r, expected %d" % (row["ID"], expected))
            problems.check(row["TestQuestion"].strip() != "", where, "the question is empty")
            for name, value in row.items():
                problems.check(value == value.strip(), where, "%s has surrounding blanks" % name)
            qa = row["QuestionAudio"]
            problems.check(qa != "" and qa not in question_audio, where, "QuestionAudio is empty or used twice")
            question_audio.add(qa)
            answers = [row["ANSWER%d" % k] for k in range(1, 6)]
            audio = [row["ChoiceAudio%d" % k] for k in range(1, 6)]
            count = 0
            while count < 5 and answers[count]:
                count += 1
            problems.check(all(not a for a in answers[count:]), where, "an empty choice comes before a filled one")
            section = section_of(expected)
            problems.check(count == CHOICES.get(section, 0), where,
                           "has %d choices, section %d items have %d" % (count, section, CHOICES.get(section, 0)))
            for k in range(5):
                problems.check(bool(audio[k]) == bool(answers[k]), where,
                               "ChoiceAudio%d must be given exactly when ANSWER%d is" % (k + 1, k + 1))
                if audio[k]:
                    # One recording per name and language: the name must always read the same text.
                    seen = audio_text.setdefault(audio[k], answers[k])
                    problems.check(seen == answers[k], where, "ChoiceAudio %r reads %r here but %r elsewhere"
                                   % (audio[k], answers[k], seen))
            if language == "English":
                problems.check(answer_type(answers[1]) == SECTION_ANSWER_TYPE.get(section), where,
                               "ANSWER2 %r gives answer type %d, section %d needs %d"
                               % (answers[1], answer_type(answers[1]), section, SECTION_ANSWER_TYPE.get(section)))
                if section in ENGLISH_CHOICES:
                    problems.check(answers[:count] == ENGLISH_CHOICES[section], where,
                                   "choices %r are not the section's %r" % (answers[:count], ENGLISH_CHOICES[section]))
    english, spanish = tables["English"], tables["Spanish"]
    for (n, en), (_m, es) in zip(english, spanish):
        for k in range(1, 6):
            problems.check(bool(en["ANSWER%d" % k]) == bool(es["ANSWER%d" % k]), "questions/Spanish.tsv line %d" % n,
                           "ANSWER%d is given in one language only" % k)
        problems.check(en["QuestionAudio"] == es["QuestionAudio"], "questions/Spanish.tsv line %d" % n,
                       "QuestionAudio differs from the English row")
    spanish_text = " ".join(row["TestQuestion"] for _n, row in spanish)
    problems.check(any(c in spanish_text for c in "áéíóúñ"), "questions/Spanish.tsv", "has no accented letters")


def check_paragraphs(folder, range_names, problems):
    markers = [range_names[0], "MEDIUM-LOW", "MEDIUM-HIGH", range_names[2], "MAXIMUM-LOW", "MAXIMUM-HIGH"]
    for name in PARAGRAPH_FILES:
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            problems.add(name, "cannot be read (%s)" % e.strerror)
            continue
        problems.check(all(byte < 128 for byte in data), name, "holds characters that are not ASCII")
        lines = data.decode("cp1252", errors="replace").replace("\r\n", "\n").split("\n")
        for marker in markers:
            # The report reads from the top to the first line equal to the marker, then
            # prints up to the next END.
            if not problems.check(marker in lines, name, "has no section %s" % marker):
                continue
            start = lines.index(marker) + 1
            if not problems.check("END" in lines[start:], name, "section %s has no END" % marker):
                continue
            body = lines[start:start + lines[start:].index("END")]
            problems.check(any(line.strip() for line in body), name, "section %s is empty" % marker)
            for line in body:
                problems.check(line not in markers, name, "section %s holds the marker line %r" % (marker, line))
                problems.check(len(line) <= WIDTH_PARAGRAPH, name,
                               "a line of section %s is %d characters: %r" % (marker, len(line), line))
    path = os.path.join(folder, "OLPINVAL.TXT")
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        problems.add("OLPINVAL.TXT", "cannot be read (%s)" % e.strerror)
        return
    problems.check(all(byte < 128 for byte in data), "OLPINVAL.TXT", "holds characters that are not ASCII")
    lines = data.decode("cp1252", errors="replace").replace("\r\n", "\n").split("\n")
    if problems.check("END" in lines, "OLPINVAL.TXT", "has no END line"):
        body = lines[:lines.index("END")]
        problems.check(any(line.strip() for line in body), "OLPINVAL.TXT", "has no text before END")
        for line in body:
            problems.check(len(line) <= WIDTH_INVALID, "OLPINVAL.TXT", "line of %d characters: %r" % (len(line), line))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "data", "sample")
    problems = Problems()
    try:
        check_questions(folder, problems)
    except CheckError as e:
        problems.add("questions", str(e))
    range_names = ["LOW", "MEDIUM", "PROBLEM", "MAXIMUM"]
    try:
        tables = load_tables(folder, problems)
        range_names = tables["range_names"]
        check_tables(tables, problems)
    except CheckError as e:
        problems.add("tables", str(e))
    check_paragraphs(folder, range_names, problems)
    for p in problems.items:
        print(p)
    if problems.items:
        print("%d problems in %s" % (len(problems.items), os.path.normpath(folder)))
        return 1
    print("sample data OK: %s" % os.path.normpath(folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
