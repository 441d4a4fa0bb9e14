#!/usr/bin/env bash
# Prints the folder of the demo's data (the DEMO server's database and the
# demo forms), as the programs find it.
if [[ -n ${ORLUND_DATA_DIR:-} ]]; then echo "$ORLUND_DATA_DIR"
elif [[ -n ${ORLUND_CONFIG_DIR:-} ]]; then echo "$ORLUND_CONFIG_DIR/data"
elif [[ -n ${XDG_DATA_HOME:-} ]]; then echo "$XDG_DATA_HOME/orlund"
else echo "$HOME/.local/share/orlund"; fi
