# Checks of the state file type under an installed share folder, for the install and the
# package tests; the caller defines fail and counts failures.
# check_state_mime_type SHARE_DIR SCRATCH_DIR
check_state_mime_type() {
    local share="$1" scratch="$2"
    local xml="$share/mime/packages/funcplot.xml"
    local desktop="$share/applications/funcplot.desktop"
    if [ ! -f "$xml" ]; then
        fail "mime/packages/funcplot.xml not installed"
        return
    fi
    grep -q '<mime-type type="application/x-funcplot-state">' "$xml" || fail "funcplot.xml does not define application/x-funcplot-state"
    grep -q '<glob pattern="\*.state"/>' "$xml" || fail "funcplot.xml has no glob *.state"
    grep -qx 'MimeType=application/x-funcplot-state;' "$desktop" || fail "desktop entry MimeType= is not application/x-funcplot-state;"
    grep -Eq '^Exec=funcplot %f$' "$desktop" || fail "desktop entry Exec= does not pass the file (%f)"
    # The database tool reads the file as a file manager's would and maps the glob.
    if command -v update-mime-database >/dev/null; then
        local db="$scratch/mime"
        mkdir -p "$db/packages"
        cp "$xml" "$db/packages/"
        # Named in XDG_DATA_DIRS, the scratch database draws no warning of its own.
        if ! XDG_DATA_DIRS="$scratch" update-mime-database "$db" >"$scratch/update.log" 2>&1 ||
            [ -s "$scratch/update.log" ]; then
            cat "$scratch/update.log" >&2
            fail "update-mime-database does not take funcplot.xml"
        fi
        grep -q 'application/x-funcplot-state:\*\.state' "$db/globs" 2>/dev/null || fail "the mime database does not map *.state to application/x-funcplot-state"
    else
        fail "update-mime-database not found; bash scripts/setup.sh installs shared-mime-info"
    fi
}
