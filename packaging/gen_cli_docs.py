#!/usr/bin/env python3
"""The manual page lineatlas(1) and the bash, zsh and fish completions, from the tool's own
description (`lineatlas --describe`): its --help, every command's --help and the option
values the tool reads (house systems, ayanamsas, zone names). Nothing here repeats a help text.

usage: gen_cli_docs.py DESCRIBE.json OUT_DIR
writes OUT_DIR/lineatlas.1, OUT_DIR/lineatlas.bash, OUT_DIR/_lineatlas, OUT_DIR/lineatlas.fish
"""
import datetime
import json
import os
import sys

# Options whose values come from the tool's own lists.
VALUE_LISTS = {"--house-system": "house_systems", "--ayanamsa": "ayanamsas", "--zone": "zones", "--tz": "zones"}
FILE_OPTIONS = {"--kernel", "--chart", "--out", "--lines", "--cities", "--config", "--base-map"}


def roff_text(text):
    lines = []
    for line in text.rstrip("\n").split("\n"):
        line = line.replace("\\", "\\e").replace("-", "\\-")
        line = "".join(ch if ord(ch) < 128 else "\\[u%04X]" % ord(ch) for ch in line)
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def manual(d):
    date = os.environ.get("SOURCE_DATE_EPOCH")
    day = datetime.datetime.fromtimestamp(int(date), datetime.timezone.utc) if date else datetime.datetime.now(datetime.timezone.utc)
    out = [
        '.TH LINEATLAS 1 "%s" "lineatlas %s" "User Commands"' % (day.strftime("%Y-%m-%d"), d["version"]),
        ".SH NAME",
        "lineatlas \\- astrocartography engine from the command line",
        ".SH SYNOPSIS",
        ".B lineatlas",
        "\\fICOMMAND\\fR [\\fIOPTIONS\\fR]",
        ".br",
        ".B lineatlas",
        "\\-\\-version | \\-\\-help",
        ".SH DESCRIPTION",
        "The text below is what \\fBlineatlas \\-\\-help\\fR and each \\fBlineatlas\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR print.",
        ".PP",
        ".nf",
        roff_text(d["help"]),
        ".fi",
        ".SH COMMANDS",
    ]
    for c in d["commands"]:
        out += [".SS %s" % roff_text(c["name"]), roff_text(c["summary"]), ".PP", ".nf", roff_text(c["help"]), ".fi"]
    out += [
        ".SH \"EXIT STATUS\"",
        ".TP", "0", "success",
        ".TP", "2", "bad input: an unknown command or option, a value that cannot be read",
        ".TP", "3", "a data or kernel error: a file that cannot be used, the engine's data refused",
        ".SH ENVIRONMENT",
        ".TP", ".B NO_COLOR", "set (to anything but the empty text): no colour. Without it, error messages are coloured when standard error is a terminal (not with TERM=dumb).",
        ".SH \"SEE ALSO\"",
        ".BR lineatlas\\-studio (1),",
        ".BR lineatlas\\-serve (1)",
        "",
    ]
    return "\n".join(out)


def words(xs):
    return " ".join(xs)


def bash(d):
    cmds = [c["name"] for c in d["commands"]]
    out = [
        "# bash completion for lineatlas (generated from lineatlas --describe)",
        "_lineatlas() {",
        "  local cur prev cmd",
        "  cur=${COMP_WORDS[COMP_CWORD]}",
        "  prev=${COMP_WORDS[COMP_CWORD-1]}",
        "  cmd=${COMP_WORDS[1]}",
        "  if [ \"$COMP_CWORD\" -eq 1 ]; then",
        "    COMPREPLY=($(compgen -W '%s --help --version' -- \"$cur\"))" % words(cmds),
        "    return",
        "  fi",
        "  case $prev in",
    ]
    for opt, key in VALUE_LISTS.items():
        out.append("    %s) COMPREPLY=($(compgen -W '%s' -- \"$cur\")); return ;;" % (opt, words(d[key])))
    out.append("    %s) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;" % "|".join(sorted(FILE_OPTIONS)))
    out.append("    --format)")
    out.append("      case $cmd in")
    for c in d["commands"]:
        if c["formats"]:
            out.append("        %s) COMPREPLY=($(compgen -W '%s' -- \"$cur\")); return ;;" % (c["name"], words(c["formats"])))
    out += ["      esac; return ;;", "  esac", "  case $cmd in"]
    for c in d["commands"]:
        out.append("    %s) COMPREPLY=($(compgen -W '%s' -- \"$cur\")) ;;" % (c["name"], words(c["options"])))
    out += ["  esac", "}", "complete -F _lineatlas lineatlas", ""]
    return "\n".join(out)


def zsh(d):
    out = [
        "#compdef lineatlas",
        "# zsh completion for lineatlas (generated from lineatlas --describe)",
        "_lineatlas() {",
        "  local -a commands",
        "  commands=(",
    ]
    for c in d["commands"]:
        out.append("    %s" % zsh_quote("%s:%s" % (c["name"], c["summary"].replace(":", "\\:"))))
    out += ["  )", "  if (( CURRENT == 2 )); then", "    _describe command commands", "    return", "  fi",
            "  case ${words[CURRENT-1]} in"]
    for opt, key in VALUE_LISTS.items():
        out.append("    %s) compadd -- %s; return ;;" % (opt, words(d[key])))
    out.append("    %s) _files; return ;;" % "|".join(sorted(FILE_OPTIONS)))
    out.append("    --format)")
    out.append("      case ${words[2]} in")
    for c in d["commands"]:
        if c["formats"]:
            out.append("        %s) compadd -- %s ;;" % (c["name"], words(c["formats"])))
    out += ["      esac; return ;;", "  esac", "  case ${words[2]} in"]
    for c in d["commands"]:
        out.append("    %s) compadd -- %s ;;" % (c["name"], words(c["options"])))
    out += ["  esac", "}", "_lineatlas \"$@\"", ""]
    return "\n".join(out)


def zsh_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def fish(d):
    out = ["# fish completion for lineatlas (generated from lineatlas --describe)",
           "complete -c lineatlas -f",
           "complete -c lineatlas -n __fish_use_subcommand -l version -d 'version, engine build, ephemeris source, tzdata'"]
    for key in sorted(set(VALUE_LISTS.values())):
        out.append("function __lineatlas_%s; printf '%%s\\n' %s; end" % (key, words(d[key])))
    for c in d["commands"]:
        out.append("complete -c lineatlas -n __fish_use_subcommand -a %s -d %s" % (c["name"], zsh_quote(c["summary"])))
    for c in d["commands"]:
        cond = "'__fish_seen_subcommand_from %s'" % c["name"]
        for o in c["options"]:
            name = o[2:]
            if o in VALUE_LISTS:
                args = "-x -a '(__lineatlas_%s)'" % VALUE_LISTS[o]
            elif o == "--format" and c["formats"]:
                args = "-x -a %s" % zsh_quote(words(c["formats"]))
            elif o in FILE_OPTIONS:
                args = "-r -F"
            else:
                args = ""
            out.append(("complete -c lineatlas -n %s -l %s %s" % (cond, name, args)).rstrip())
    out.append("")
    return "\n".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        d = json.load(f)
    os.makedirs(sys.argv[2], exist_ok=True)
    for name, text in (("lineatlas.1", manual(d)), ("lineatlas.bash", bash(d)), ("_lineatlas", zsh(d)),
                       ("lineatlas.fish", fish(d))):
        path = os.path.join(sys.argv[2], name)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, path)


if __name__ == "__main__":
    main()
