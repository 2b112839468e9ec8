#!/usr/bin/env bash
# Renders the application icon from resources/icon/icon.svg into the files that are committed:
#   resources/icon/png/icon_<size>.png   16, 24, 32, 48, 64, 128, 256 px (the window icon)
#   resources/icon/quorvanta.ico         the same sizes, 32-bit, for the Windows program file
#   resources/assets/icon/icon.png       512 px, installed with the application's assets
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert (Debian: imagemagick).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source_svg="$root/resources/icon/icon.svg"
png_dir="$root/resources/icon/png"
ico="$root/resources/icon/quorvanta.ico"
asset="$root/resources/assets/icon/icon.png"
sizes=(16 24 32 48 64 128 256)

for tool in rsvg-convert convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "make_icons.sh: $tool is missing (apt-get install librsvg2-bin imagemagick)" >&2
        exit 1
    fi
done

mkdir -p "$png_dir" "$(dirname "$asset")"

# Each size is rendered from the vector source, not scaled down from a large bitmap, so the
# small ones keep the sharp edges that the grid of the drawing gives them.
render() {
    local size=$1 output=$2
    rsvg-convert --width "$size" --height "$size" --format png "$source_svg" --output "$output.tmp"
    # 8-bit RGBA without metadata: ICO entries then stay 32-bit, and re-running the script
    # leaves the committed files byte for byte the same.
    convert "$output.tmp" -strip -define png:exclude-chunks=date,time PNG32:"$output"
    rm -f "$output.tmp"
}

pngs=()
for size in "${sizes[@]}"; do
    render "$size" "$png_dir/icon_$size.png"
    pngs+=("$png_dir/icon_$size.png")
done
render 512 "$asset"

# Entries up to 128 px are stored as 32-bit BMPs, the 256 px one as PNG, as Windows expects.
convert "${pngs[@]}" -strip "$ico"

echo "wrote $png_dir/icon_{$(IFS=,; echo "${sizes[*]}")}.png, $ico and $asset"
