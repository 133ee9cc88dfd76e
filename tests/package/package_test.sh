#!/usr/bin/env bash
# The Debian package as built (build/package/lineatlas_<version>_amd64.deb), without installing it:
#  - its file list (dpkg -c): the executables, the desktop entry, every icon size, the metainfo,
#    the manual pages and the completions;
#  - the desktop entry (desktop-file-validate) and the metainfo (appstreamcli validate);
#  - every dependency resolvable with apt-cache, and lintian with no errors;
#  - lineatlas(1) renders without a warning and holds every line of every command's --help;
#  - bash completion (its function run with COMP_WORDS set) and fish's (its completer asked)
#    complete commands, options, house systems, ayanamsas, zone names and each command's --format
#    names, and so does zsh's (its function run with the completion builtins stubbed);
#  - --version, the exit statuses 0, 2 and 3, and colour only on a terminal (NO_COLOR honoured).
# The install into a fresh Debian root is scripts/check-package.sh.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${LINEATLAS_BUILD_DIR:-$here/build}
bin=$build/bin
passed=0 failed=0
check() {  # check NAME COMMAND...
  local name=$1; shift
  if "$@" >/dev/null 2>&1; then passed=$((passed + 1)); echo "  ok   $name"
  else failed=$((failed + 1)); echo "  FAIL $name"; fi
}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

(cd "$build" && cmake --build . --target lineatlas_package_files >/dev/null && cpack -G DEB >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "0 passed, 1 failed (the package was not built)"; exit 1; }
version=$("$bin/lineatlas" --describe | python3 -c 'import json,sys; print(json.load(sys.stdin)["version"])')
deb=$build/package/lineatlas_${version}_amd64.deb
check "package file lineatlas_${version}_amd64.deb" test -f "$deb"
echo "     size $(du -h "$deb" | cut -f1), installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

dpkg -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/files"
id=llc.bluefern.lineatlas
want=(/usr/bin/lineatlas /usr/bin/lineatlas-host /usr/bin/lineatlas-serve /usr/bin/lineatlas-studio
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/$id.svg
  /usr/share/man/man1/lineatlas.1.gz /usr/share/man/man1/lineatlas-studio.1.gz /usr/share/man/man1/lineatlas-host.1.gz
  /usr/share/man/man1/lineatlas-serve.1.gz /usr/share/bash-completion/completions/lineatlas
  /usr/share/zsh/vendor-completions/_lineatlas /usr/share/fish/vendor_completions.d/lineatlas.fish
  /usr/share/doc/lineatlas/copyright /usr/share/lineatlas/geonames-cities.json /usr/share/lineatlas/world-50m.topo.json)
for s in 16 22 24 32 48 64 128 256 512; do want+=(/usr/share/icons/hicolor/${s}x${s}/apps/$id.png); done
missing=$(printf '%s\n' "${want[@]}" | grep -vxFf "$work/files")
check "the package holds every expected file${missing:+ (missing: $missing)}" test -z "$missing"
outside=$(grep -v '^/usr/\?$' "$work/files" | grep -v '^/usr/\(bin\|share\)/' || true)
check "nothing outside /usr/bin and /usr/share${outside:+ ($outside)}" test -z "$outside"
check "lineatlas-studio starts lineatlas-host" bash -c "dpkg -c '$deb' | grep -q 'usr/bin/lineatlas-studio -> lineatlas-host'"

mkdir -p "$work/root" && dpkg-deb -x "$deb" "$work/root"
check "the icons are PNGs of their sizes" bash -c "for s in 16 48 512; do file '$work/root/usr/share/icons/hicolor/'\$s'x'\$s'/apps/$id.png' | grep -q \"\$s x \$s\" || exit 1; done"
desktop=$work/root/usr/share/applications/$id.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
check "desktop entry: the studio's identity" bash -c "grep -qx 'Name=Lineatlas' '$desktop' && grep -qx 'Icon=$id' '$desktop' && grep -qx 'Exec=lineatlas-studio' '$desktop' && grep -qx 'Categories=Education;Science;' '$desktop'"
if command -v appstreamcli >/dev/null; then
  check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/$id.metainfo.xml"
fi

deps=$(dpkg-deb -f "$deb" Depends)
echo "     Depends: $deps"
unresolved=""
for p in $(echo "$deps" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g'); do
  apt-cache show "$p" >/dev/null 2>&1 || unresolved+=" $p"
done
check "every dependency resolvable with apt-cache${unresolved:+ (not:$unresolved)}" test -z "$unresolved"
check "dependencies are the libraries linked, nothing more" bash -c "echo '$deps' | tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep -qv '^lib' && exit 1 || exit 0"

lintian "$deb" >"$work/lintian.txt" 2>&1
echo "     lintian: $(grep -c '^E:' "$work/lintian.txt") errors, $(grep -c '^W:' "$work/lintian.txt") warnings"
check "lintian: no errors" bash -c "! grep -q '^E:' '$work/lintian.txt'"
grep '^[EW]:' "$work/lintian.txt" | sed 's/^/     /'

# The manual page: rendered without a warning, holding every --help line of every command.
man=$work/root/usr/share/man/man1/lineatlas.1.gz
check "lineatlas(1) renders without warnings" bash -c "zcat '$man' | groff -man -Tutf8 -ww -z 2>&1 | (! grep -q .)"
"$bin/lineatlas" --describe >"$work/describe.json"
MANWIDTH=250 man -l "$man" >"$work/man.txt" 2>/dev/null
check "lineatlas(1) holds every line of lineatlas --help and of every command's --help" python3 - "$work/describe.json" "$work/man.txt" <<'PY'
import json, re, sys
d = json.load(open(sys.argv[1]))
man = re.sub(r"\s+", " ", open(sys.argv[2]).read())
texts = [d["help"]] + [c["help"] for c in d["commands"]]
missing = [l for t in texts for l in t.split("\n") if l.strip() and re.sub(r"\s+", " ", l).strip() not in man]
for l in missing[:5]: print("missing:", l, file=sys.stderr)
sys.exit(1 if missing or len(d["commands"]) < 10 else 0)
PY
check "lineatlas(1) documents the exit statuses" bash -c "grep -q 'EXIT STATUS' '$work/man.txt' && grep -q 'data or kernel error' '$work/man.txt'"

# Bash completion: the installed function, run as bash runs it at a Tab.
complete_words() {  # complete_words WORD... : what Tab offers after those words (the last is being typed)
  bash -c 'source "$1"; shift; COMP_WORDS=(lineatlas "$@"); COMP_CWORD=$#; _lineatlas; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$work/root/usr/share/bash-completion/completions/lineatlas" "$@"
}
offers() {  # offers "WANT..." WORD...: every word of WANT is offered, and nothing else when WANT starts with =
  local want=$1; shift
  local got; got=$(complete_words "$@" | sort)
  if [ "${want:0:1}" = "=" ]; then [ "$got" = "$(tr ' ' '\n' <<<"${want:1}" | sort)" ]; return; fi
  for w in $want; do grep -qx -- "$w" <<<"$got" || { echo "missing $w in: $got" >&2; return 1; }; done
}
check "bash: commands" offers "lines localspace" l
check "bash: a command by its start" offers "=timeline" ti
check "bash: every command" offers "call chart relocate charts lines transit localspace map scout timeline tz --version" ""
check "bash: a command's options" offers "--place --date --time --zone --format --kernel --help" lines --
check "bash: --house-system names" offers "=placidus porphyry" chart --house-system p
check "bash: --ayanamsa names" offers "lahiri fagan_bradley" chart --ayanamsa ""
check "bash: zone names" offers "=Europe/Paris" chart --zone Europe/Par
check "bash: --format names of lines" offers "=json geojson" lines --format ""
check "bash: --format names of map" offers "=svg png pdf" map --format ""
check "bash: --format names of timeline" offers "=table json csv" timeline --format ""
check "zsh completion parses" zsh -n "$work/root/usr/share/zsh/vendor-completions/_lineatlas"
# zsh: the completion function run with its builtins replaced by ones that print what is offered.
zsh_offers() {  # zsh_offers "WANT..." WORD...: every word of WANT is offered after the words
  local want=$1; shift
  local got; got=$(zsh -c 'compadd() { [[ $1 == -- ]] && shift; print -l -- "$@"; }
    _describe() { print -l -- ${${(P)2}%%:*}; }; _files() { print FILES; }
    f=$1; shift; words=(lineatlas "$@"); CURRENT=$#words; source $f' _ \
    "$work/root/usr/share/zsh/vendor-completions/_lineatlas" "$@")
  for w in $want; do grep -qx -- "$w" <<<"$got" || { echo "missing $w in: $got" >&2; return 1; }; done
}
check "zsh: commands" zsh_offers "lines timeline tz" ""
check "zsh: house systems" zsh_offers "placidus whole_sign" chart --house-system ""
check "zsh: zone names" zsh_offers "Europe/Paris" lines --zone ""
check "zsh: --format names of timeline" zsh_offers "table json csv" timeline --format ""
check "zsh: a command's options" zsh_offers "--place --to-place" relocate ""
# fish: its own completer asked, with the installed file loaded.
fish_offers() {  # fish_offers "WANT..." LINE: every word of WANT is offered for LINE
  local got; got=$(fish -c "source '$work/root/usr/share/fish/vendor_completions.d/lineatlas.fish'; complete -C '$2'" | cut -f1)
  for w in $1; do grep -qx -- "$w" <<<"$got" || { echo "missing $w in: $got" >&2; return 1; }; done
}
check "fish: commands" fish_offers "timeline" "lineatlas ti"
check "fish: options" fish_offers "--place --house-system" "lineatlas chart --"
check "fish: house systems" fish_offers "placidus porphyry" "lineatlas chart --house-system p"
check "fish: zone names" fish_offers "Europe/Paris" "lineatlas lines --zone Europe/Par"
check "fish: --format names of map" fish_offers "svg png pdf" "lineatlas map --format "

# The command line as a Unix tool.
"$bin/lineatlas" --version >"$work/version"; status=$?
check "--version: status 0 ($status)" test "$status" = 0
check "--version: version, engine build, ephemeris source, tzdata" bash -c "grep -qx 'lineatlas $version' '$work/version' && grep -q '^engine build: ' '$work/version' && grep -q '^ephemeris: ' '$work/version' && grep -Eq '^tzdata: [0-9]{4}[a-z]$' '$work/version'"
check "--help documents the exit statuses" bash -c "'$bin/lineatlas' --help | grep -q '3  a data or kernel error'"
exit_of() { "$bin/lineatlas" "$@" >/dev/null 2>&1; echo $?; }
head -c 5000 /dev/urandom >"$work/junk.bsp"
for c in "0|lines --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1" "2|nonsense" "2|lines --date 2000-02-30 --time 12:00 --utc --lat 1 --lng 1" \
         "3|lines --date 2000-01-01 --time 12:00 --utc --lat 1 --lng 1 --kernel $work/junk.bsp"; do
  want=${c%%|*} args=${c#*|}
  got=$(exit_of $args)
  check "exit status $want: lineatlas ${args/$work\//} ($got)" test "$got" = "$want"
done

# Colour: on a terminal only (script(1) gives the tool one), never with NO_COLOR or TERM=dumb.
esc=$'\033'
tty_err() {  # tty_err VAR=VALUE...: what the tool writes for a bad command on a terminal
  env "$@" script -qec "'$bin/lineatlas' nonsense" /dev/null 2>&1
}
tty_err TERM=xterm >"$work/tty.colour"
tty_err TERM=xterm NO_COLOR=1 >"$work/tty.no_color"
tty_err TERM=dumb >"$work/tty.dumb"
"$bin/lineatlas" nonsense >"$work/pipe" 2>&1
check "a terminal gets the error in colour" grep -q "$esc\[1;31mlineatlas:" "$work/tty.colour"
check "NO_COLOR: no colour on a terminal" bash -c "grep -q 'unknown command' '$work/tty.no_color' && ! grep -q '$esc' '$work/tty.no_color'"
check "TERM=dumb: no colour" bash -c "grep -q 'unknown command' '$work/tty.dumb' && ! grep -q '$esc' '$work/tty.dumb'"
check "a pipe gets no colour" bash -c "grep -q 'unknown command' '$work/pipe' && ! grep -q '$esc' '$work/pipe'"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
