# Sourced by scripts/fuzz.sh and scripts/test.sh: seeds_of ROOT TARGET lists the folders a fuzz
# target starts from, the game's own files of its kind and fuzz/corpus/TARGET when it exists.
seeds_of() {
  local root="$1" target="$2"
  case "$target" in
    fuzz_scene_reader) echo "$root/content/scenes" ;;
    fuzz_content_assets) echo "$root/content/resources $root/content/templates" ;;
    fuzz_json_reader) echo "$root/content/scenes $root/content/templates" ;;
    fuzz_input_script) echo "$root/tests/app/data" ;;
  esac
  [ -d "$root/fuzz/corpus/$target" ] && echo "$root/fuzz/corpus/$target"
  return 0
}
