#!/usr/bin/env bash
# The demo: installs what is missing, builds the programs it needs,
# makes the embedded DEMO server's data and the demo forms when they are
# absent, and starts orlund on the employee form of the DEMO server's form
# catalog, or the designer vyr on the same form.
#   bash scripts/demo.sh                 the employee form (HR.EMPFORM)
#   bash scripts/demo.sh HR.DEPTEMP      another demo form: HR.DEPTEMP (a
#                                        department and its employees) or
#                                        HR.PROJLIST (the projects, a list)
#   bash scripts/demo.sh --designer [HR.DEPTEMP]
#                                        the designer on the demo form's file
# Without a display it says how to run it and exits with status 1.
#   ORLUND_BUILD_DIR   the build folder (default: build)
#   ORLUND_CONFIG_DIR  settings and data (default: ~/.config/orlund, data in
#                      ~/.local/share/orlund), as the programs use them
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=orlund
if [[ ${1:-} == --designer ]]; then program=vyr; shift; fi
form=${1:-HR.EMPFORM}
build=${ORLUND_BUILD_DIR:-build}

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  cat >&2 <<EOF
demo.sh: there is no display to show $program on.
Run it on a desktop, over a remote desktop (X forwarding: ssh -X), or on a
virtual X server:
  xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/demo.sh
EOF
  exit 1
fi

bash scripts/setup-deps.sh

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target orlund vyr formbuild -j "$(nproc)"

bash scripts/make-demo-db.sh --forms "$build/tools/formbuild/formbuild"

# Main windows large enough for the demo forms, the first time only; each
# program keeps its own placement from then on (the user program under
# "Initialization", the designer under its title).
config=${ORLUND_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/orlund}
mkdir -p "$config"
for section in Initialization 'Quenzel Developer'; do
  if ! grep -qiF "QBX\\Quenzel\\$section]" "$config/user.reg" 2>/dev/null; then
    [[ -s $config/user.reg ]] || printf 'Windows Registry Editor Version 5.00\n' >"$config/user.reg"
    printf '\n[HKEY_CURRENT_USER\\Software\\QBX\\Quenzel\\%s]\n"Width"=dword:000003e8\n"Height"=dword:000002d0\n' \
      "$section" >>"$config/user.reg"
  fi
done

if [[ $program == vyr ]]; then
  file="$(bash scripts/demo-data-dir.sh)/forms/${form#*.}.vyr"
  echo "demo.sh: starting vyr on $file"
  exec "$build/apps/orlund/vyr" "$file"
fi
echo "demo.sh: starting orlund on $form (server DEMO)"
exec "$build/apps/orlund/orlund" /IServer:DEMO "/IFormName:$form"
