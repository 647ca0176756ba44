#!/usr/bin/env python3
"""Writes a help2man include file with a COMMANDS section made from each command's
own --help, so that the manual page and the help say the same thing."""
import re
import subprocess
import sys


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True, check=True).stdout


def roff(text):
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![A-Za-z])-", r"\\-", text)
    return "\\&" + text if text.startswith((".", "'")) else text


def entries(block):
    """(name, description) for each "  NAME   description" entry of a help block."""
    found = []
    for line in block:
        if re.match(r"^  \S", line):
            name, _, description = line.strip().partition("  ")
            found.append([name.strip(), description.strip()])
        elif found and line.strip():
            found[-1][1] += " " + line.strip()
    return found


def command_section(program, command):
    lines = run(program, command, "--help").split("\n")
    summary = lines[0].strip()
    usage = next(line for line in lines if line.startswith("Usage: "))[len("Usage: "):]
    out = ['.SS "%s"' % roff(usage), roff(summary) + "."]
    blocks, footer, current = {}, [], None
    for line in lines[lines.index(next(l for l in lines if l.startswith("Usage: "))) + 1:]:
        if line in ("Arguments:", "Options:"):
            current = blocks.setdefault(line, [])
        elif current is not None and (line.startswith("  ") or not line):
            if not line and blocks and current and current[-1] != "":
                current.append("")
            elif line:
                current.append(line)
        elif line:
            current = None
            footer.append(line)
    for title in ("Arguments:", "Options:"):
        for name, description in entries(blocks.get(title, [])):
            if name in ("-h,--help",):
                continue
            option, _, value = name.partition(" ")
            required = value.endswith("(required)")
            value = value.removesuffix("(required)").strip()
            out += [".TP", "\\fB%s\\fR%s%s" % (roff(option), (" \\fI%s\\fR" % roff(value)) if value else "",
                                               " (required)" if required else ""),
                    roff(description)]
    if footer:
        out.append(".PP")
        literal = False
        for line in footer:
            if line.startswith("  ") or literal:
                out.append(".br")
            literal = line.startswith("  ")
            out.append(roff(line.strip()))
    return out


def main():
    program, target = sys.argv[1], sys.argv[2]
    top = run(program, "--help")
    listing = top.split("\nCommands:\n", 1)[1].split("\n\n", 1)[0]
    commands = [name for name, _ in entries(listing.split("\n"))]
    out = ["[COMMANDS]", "Each command takes \\fB\\-\\-help\\fR for its own options."]
    for command in commands:
        out += command_section(program, command)
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
