# shellcheck shell=sh disable=SC2034
# Where a user's own copy of the program lives, for the scripts that lay it
# out, open it and remove it (sourced, not run). The program keeps its
# catalogue beside its executable, so the catalogue lives here too, outside
# every build folder.
data_home=${XDG_DATA_HOME:-}
case "$data_home" in
/*) ;;
*) data_home=${HOME:?HOME is not set}/.local/share ;;
esac
USER_FOLDER=$data_home/morvantic
USER_CATALOGUE=$USER_FOLDER/Morvantic.dat
USER_APPLICATIONS=$data_home/applications
USER_ICONS=$data_home/icons/hicolor
USER_METAINFO=$data_home/metainfo
USER_MANUALS=$data_home/man/man1
USER_COMPLETIONS=$data_home/bash-completion/completions
# The launch counter's place when windir is not set.
USER_COUNTER=$data_home/Morvantic.dll

APP_ID=example.morvantic.Morvantic
ICON_SIZES="16 24 32 48 64 128 256"
