#!/usr/bin/env bash
# make_assets.sh - regenerates every picture and tune the lucky-draw program
# ships with.  All of them are drawn / synthesised here from scratch with
# ImageMagick and SoX; the results are committed, so a normal build does not
# need these tools.  Running the script again rebuilds the same files.
#
# Usage:   tools/make_assets.sh            (from anywhere inside the repo)
# Needs:   imagemagick sox libsox-fmt-mp3 fonts-noto-cjk fontconfig
#
# Output (relative to assets/):
#   builtin/background.jpg        built-in ceremony background, 1280x960
#   builtin/bottom.jpg            bottom strip of the ceremony screen, 122x50
#   builtin/buttons/NN.png        20x20 button icons (imgButton), see below
#   builtin/menu/NN.png           28x28 popup-menu icons (imgList), see below
#   Data/背景图片/默认背景.jpg     red background (same look as the built-in one)
#   Data/背景图片/蓝色背景.jpg     blue background
#   Data/奖品图片/*.png|*.jpg      four sample prize pictures
#   Data/抽奖音乐/Start/ExeRun.mp3    start-up tune (plays once)
#   Data/抽奖音乐/Start/worldcup.mp3  rolling-names loop
#   Data/抽奖音乐/end/end.mp3         cue when a round stops
#   Data/抽奖音乐/背景音乐1.mp3        results-board loop
#
# Button icons (imgButton), by position, and where the windows use them:
#   00 refresh (circular arrow)  prize list "刷新"; participant list "全部名单"
#   01 add (plus)                prize list "增加"; participant list "新增"
#   02 delete / cancel (cross)   prize list "删除"; participant list "删除";
#                                prize editor and number generator "取消"
#   03 edit (pencil)             prize list "修改"
#   04 clear (eraser)            prize list "只清空全部中奖记录", "清空全部奖项和中奖记录";
#                                participant list "清空全部名单", "清空中奖记录"
#   05 generate numbers (#)      participant list "生成号码"
#   06 import (arrow into tray)  participant list "导入名单"
#   07 export (arrow out of tray) participant list "导出全部名单", "导出中奖名单"
#   08 search (magnifier)        participant list "查找"
#   09 move up (up arrow)        prize list "上移"
#   10 move down (down arrow)    prize list "下移"
#   11 save (disk)               prize editor "保存"; number generator "保存"
#   12 winners (gold star)       participant list "中奖名单"
#
# Menu icons (imgList), in the order of the main window's popup menu
# ("返回抽奖界面" and the separators have no icon):
#   00 gift box          第一步：设置奖项
#   01 two people        第二步：设置名单
#   02 play button       第三步：开始抽奖
#   03 trophy            显示中奖名单
#   04 sheet + arrow     导出中奖名单
#   05 circular arrow    重新开始抽奖
#   06 screen corners    进入全屏显示 / 退出全屏显示
#   07 gear              系统设置
#   08 power symbol      退出程序
#   09 person + red bar  作废本轮中奖者并重抽…
#   10 database drum     恢复备份…
#   11 two screens       放映屏幕
#   12 desk screen       抽奖控制台

set -euo pipefail
export LC_ALL=C

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ASSETS="$ROOT/assets"
DATA="$ASSETS/Data"
BUILTIN="$ASSETS/builtin"

# ImageMagick 6 'convert' (called by full path: a wrapper elsewhere on PATH
# may shadow it).
CONVERT=${CONVERT:-/usr/bin/convert}

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "make_assets.sh: '$1' not found; install: apt-get install $2" >&2
        exit 1
    fi
}
need "$CONVERT" imagemagick
need sox sox
need soxi sox
need fc-list fontconfig
SOX_HELP=$(sox -h 2>/dev/null || true)
if ! grep -q ' mp3 ' <<<"$SOX_HELP"; then
    echo "make_assets.sh: sox cannot write MP3; install: apt-get install libsox-fmt-mp3" >&2
    exit 1
fi

# A Simplified Chinese font for the labels on the prize pictures.  Prefer the
# name ImageMagick knows; fall back to the font file fontconfig reports.
CJK_FONT=$("$CONVERT" -list font | awk '$1=="Font:" && $2=="Noto-Sans-CJK-SC-Bold" {print $2; exit}')
if [ -z "$CJK_FONT" ]; then
    CJK_FONT=$(fc-list :lang=zh file | sed 's/: *$//' | grep -i 'sans' | grep -i 'bold' | head -n1 || true)
fi
if [ -z "$CJK_FONT" ]; then
    CJK_FONT=$(fc-list :lang=zh file | sed 's/: *$//' | head -n1 || true)
fi
if [ -z "$CJK_FONT" ]; then
    echo "make_assets.sh: no Chinese font found; install: apt-get install fonts-noto-cjk" >&2
    exit 1
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Fresh output folders (only the ones this script owns).
rm -rf "$BUILTIN" "$DATA/背景图片" "$DATA/奖品图片" "$DATA/抽奖音乐"
mkdir -p "$BUILTIN/buttons" "$BUILTIN/menu" "$DATA/背景图片" "$DATA/奖品图片" \
         "$DATA/抽奖音乐/Start" "$DATA/抽奖音乐/end"

# Options that keep the written files free of time stamps, so reruns give
# identical bytes.
PNG_OPTS=(-depth 8 -quality 95 -define "png:exclude-chunks=date,time" +set date:create +set date:modify -strip)
JPG_OPTS=(-strip -sampling-factor 4:2:0 -interlace none)

# ---------------------------------------------------------------- helpers

# star CX CY R_OUT R_IN POINTS [ROTATION_DEG] -> "x,y x,y ..." of a star polygon
star() {
    awk -v cx="$1" -v cy="$2" -v R="$3" -v r="$4" -v n="$5" -v rot="${6:--90}" 'BEGIN {
        pi = atan2(0, -1)
        for (i = 0; i < 2 * n; i++) {
            a = (rot + i * 180 / n) * pi / 180
            rr = (i % 2 == 0) ? R : r
            printf "%.1f,%.1f ", cx + rr * cos(a), cy + rr * sin(a)
        }
    }'
}

# gear CX CY R_OUT R_IN TEETH -> polygon points of a cog wheel
gear() {
    awk -v cx="$1" -v cy="$2" -v R="$3" -v r="$4" -v n="$5" 'BEGIN {
        pi = atan2(0, -1); step = 2 * pi / n
        for (i = 0; i < n; i++) {
            a = i * step
            split(sprintf("%f %f %f %f", -0.30, -0.18, 0.18, 0.30), f, " ")
            printf "%.1f,%.1f ", cx + r * cos(a + f[1] * step * 1.6), cy + r * sin(a + f[1] * step * 1.6)
            printf "%.1f,%.1f ", cx + R * cos(a + f[2] * step * 1.4), cy + R * sin(a + f[2] * step * 1.4)
            printf "%.1f,%.1f ", cx + R * cos(a + f[3] * step * 1.4), cy + R * sin(a + f[3] * step * 1.4)
            printf "%.1f,%.1f ", cx + r * cos(a + f[4] * step * 1.6), cy + r * sin(a + f[4] * step * 1.6)
        }
    }'
}

# arcpts CX CY R FROM_DEG TO_DEG -> points along a clockwise arc (for polyline)
arcpts() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN {
        pi = atan2(0, -1)
        for (i = 0; i <= 48; i++) {
            u = (a0 + (a1 - a0) * i / 48) * pi / 180
            printf "%.1f,%.1f ", cx + r * cos(u), cy + r * sin(u)
        }
    }'
}

# arcarrow CX CY R FROM_DEG TO_DEG WIDTH HEAD COLOUR -> MVG for a clockwise arc with
# an arrow head at its end (angles clockwise from 3 o'clock).
arcarrow() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" -v w="$6" -v h="$7" -v col="$8" 'BEGIN {
        pi = atan2(0, -1); t = a1 * pi / 180
        px = cx + r * cos(t); py = cy + r * sin(t)
        nx = cos(t); ny = sin(t); tx = -sin(t); ty = cos(t)
        s = a0 * pi / 180; e = (a1 - 8) * pi / 180
        printf "stroke %s stroke-linecap round stroke-linejoin round stroke-width %s fill none polyline", col, w
        for (i = 0; i <= 48; i++) {
            u = s + (e - s) * i / 48
            printf " %.1f,%.1f", cx + r * cos(u), cy + r * sin(u)
        }
        printf " "
        printf "stroke none fill %s polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f", \
               col, px + 1.2 * h * tx, py + 1.2 * h * ty, px + 0.8 * h * nx - 0.2 * h * tx, py + 0.8 * h * ny - 0.2 * h * ty, \
               px - 0.8 * h * nx - 0.2 * h * tx, py - 0.8 * h * ny - 0.2 * h * ty
    }'
}

# ------------------------------------------------------------ backgrounds

# sparkles SEED COUNT -> MVG of small four-point gold stars, kept out of the
# middle of the picture so the titles and names stay readable.
sparkles() {
    awk -v seed="$1" -v n="$2" 'BEGIN {
        srand(seed); pi = atan2(0, -1); made = 0
        while (made < n) {
            x = 20 + rand() * 1240; y = 20 + rand() * 900
            dx = (x - 640) / 560; dy = (y - 470) / 400
            if (dx * dx + dy * dy < 1) continue
            R = 4 + rand() * 9; r = R * 0.28
            printf "polygon "
            for (i = 0; i < 8; i++) {
                a = (i * 45 - 90) * pi / 180; rr = (i % 2 == 0) ? R : r
                printf "%.1f,%.1f ", x + rr * cos(a), y + rr * sin(a)
            }
            printf "\n"
            made++
        }
    }'
}

# lantern CX TOP -> MVG of a hanging red lantern (without its character)
lantern() {
    local cx=$1 top=$2
    awk -v cx="$cx" -v t="$top" 'BEGIN {
        printf "stroke #e9b949 stroke-width 3 line %d,0 %d,%d\n", cx, cx, t
        printf "stroke none fill #e9b949 roundrectangle %d,%d %d,%d 4,4\n", cx-26, t, cx+26, t+14
        printf "stroke #f4cf6a stroke-width 3 fill #d7191c ellipse %d,%d 66,56 0,360\n", cx, t+68
        printf "fill none stroke #f0c457 stroke-width 2 ellipse %d,%d 40,56 0,360\n", cx, t+68
        printf "ellipse %d,%d 14,56 0,360\n", cx, t+68
        printf "stroke none fill #e9b949 roundrectangle %d,%d %d,%d 4,4\n", cx-26, t+120, cx+26, t+134
        for (i = -10; i <= 10; i += 4)
            printf "stroke #e9b949 stroke-width 2 line %d,%d %d,%d\n", cx+i, t+134, cx+i*1.3, t+190
        printf "stroke none fill #e9b949 circle %d,%d %d,%d\n", cx, t+140, cx+5, t+140
    }'
}

# background OUT INNER OUTER ACCENT STYLE   (STYLE: lanterns | stars)
background() {
    local out=$1 inner=$2 outer=$3 accent=$4 style=$5
    local W=1280 H=960

    # Lattice tile repeated over the picture, faded away toward the middle.
    "$CONVERT" -size 96x96 xc:black -fill none -stroke white -strokewidth 2 \
        -draw "polygon 48,6 90,48 48,90 6,48" \
        -draw "circle 48,48 48,36" \
        -draw "line 0,0 14,14 line 96,0 82,14 line 0,96 14,82 line 96,96 82,82" \
        "$TMP/tile.png"
    "$CONVERT" -size ${W}x${W} radial-gradient:black-white -resize ${W}x${H}! \
        -level 35%,95% "$TMP/mask.png"
    "$CONVERT" -size ${W}x${H} tile:"$TMP/tile.png" -colorspace gray \
        "$TMP/mask.png" -compose multiply -composite \
        -evaluate multiply 0.30 "$TMP/lattice_alpha.png"

    # Ornaments: corner ripples, a thin double frame, sparkles, and either two
    # lanterns (red) or a few large stars (blue).
    {
        echo "fill none stroke $accent stroke-width 3"
        for r in 150 190 230 270; do
            echo "circle 0,0 $r,0"
            echo "circle $W,0 $((W - r)),0"
            echo "circle 0,$H $r,$H"
            echo "circle $W,$H $((W - r)),$H"
        done
        echo "stroke-width 2 rectangle 16,16 $((W - 17)),$((H - 17))"
        echo "stroke-width 1 rectangle 24,24 $((W - 25)),$((H - 25))"
        echo "stroke none fill $accent"
        sparkles 7 70
        if [ "$style" = lanterns ]; then
            lantern 150 60
            lantern $((W - 150)) 60
        else
            echo "fill-opacity 0.85 polygon $(star 140 150 60 24 5)"
            echo "polygon $(star $((W - 140)) 150 60 24 5)"
            echo "fill-opacity 0.6 polygon $(star 250 90 28 11 5)"
            echo "polygon $(star $((W - 250)) 90 28 11 5)"
        fi
    } >"$TMP/ornaments.mvg"

    local glyphs=()
    if [ "$style" = lanterns ]; then
        glyphs=(-font "$CJK_FONT" -pointsize 54 -fill '#ffd75e' -stroke none -gravity NorthWest
                -annotate +123+96 '福' -annotate +$((W - 177))+96 '福')
    fi

    "$CONVERT" -size ${W}x${W} radial-gradient:"$inner"-"$outer" -resize ${W}x${H}! \
        \( -size ${W}x${H} xc:"$accent" "$TMP/lattice_alpha.png" -alpha off \
           -compose CopyOpacity -composite \) -compose over -composite \
        \( -size ${W}x${H} xc:none -draw "$(cat "$TMP/ornaments.mvg")" "${glyphs[@]}" \
           -channel A -evaluate multiply 0.9 +channel \) -compose over -composite \
        "${JPG_OPTS[@]}" -quality 78 "$out"

    # The settings window refuses background pictures above 200 KB.
    local size
    size=$(stat -c %s "$out")
    if [ "$size" -gt 204800 ]; then
        echo "make_assets.sh: $out is $size bytes, above the 200 KB limit" >&2
        exit 1
    fi
}

echo "backgrounds..."
background "$DATA/背景图片/默认背景.jpg" '#c4161f' '#4d0309' '#e8b64c' lanterns
background "$DATA/背景图片/蓝色背景.jpg" '#2a6fd0' '#06183f' '#9fd0ff' stars
cp "$DATA/背景图片/默认背景.jpg" "$BUILTIN/background.jpg"

# Bottom strip: horizontal bands only, so it can be stretched or tiled sideways.
"$CONVERT" -size 122x50 gradient:'#7a0810'-'#3a0206' \
    -fill '#f1c65a' -draw "rectangle 0,0 121,2" \
    -fill '#9b6a1c' -draw "rectangle 0,3 121,3" \
    -fill '#c99a36' -draw "rectangle 0,8 121,8" \
    -fill '#5a0409' -draw "rectangle 0,20 121,29" \
    -fill '#c99a36' -draw "rectangle 0,41 121,41" \
    -fill '#f1c65a' -draw "rectangle 0,47 121,49" \
    "${JPG_OPTS[@]}" -quality 90 "$BUILTIN/bottom.jpg"

# ------------------------------------------------------------------ icons
# Every icon is drawn on a 100x100 canvas and scaled down, which gives smooth
# edges on the small sizes.

GREEN='#2e9d4f'; RED='#d93a32'; BLUE='#2f6fd0'; ORANGE='#f08c1a'
GOLD='#e9a919'; DGOLD='#b9790a'; GREY='#5b6470'; DARK='#2b3440'; LIGHT='#dfe9f7'

icon() {   # icon OUT SIZE MVG
    "$CONVERT" -size 100x100 xc:none -draw "$3" \
        -filter Triangle -resize "$2x$2" "${PNG_OPTS[@]}" "PNG32:$1"
}

button() { icon "$BUILTIN/buttons/$1.png" 20 "$2"; }
menu()   { icon "$BUILTIN/menu/$1.png" 28 "$2"; }

echo "button icons..."
button 00 "$(arcarrow 48 54 30 40 300 12 26 $GREEN)"
button 01 "fill $GREEN roundrectangle 40,12 60,88 6,6 roundrectangle 12,40 88,60 6,6"
button 02 "stroke $RED stroke-width 17 stroke-linecap round line 22,22 78,78 line 78,22 22,78"
button 03 "stroke none
    fill #f5d6a0 polygon 10,90 36.7,77.5 22.5,63.3
    fill $DARK polygon 10,90 19,86 14,81
    fill $ORANGE polygon 36.7,77.5 22.5,63.3 62,23.8 76.2,38
    fill #e86a8a polygon 62,23.8 76.2,38 89,25.2 74.8,11
    fill $GREY polygon 59,26.8 73.2,41 78.2,36 64,21.8"
button 04 "stroke none
    fill #ef7b8e polygon 12,58 38,84 60,62 34,36
    fill $BLUE polygon 34,36 60,62 88,34 62,8
    stroke $GREY stroke-width 7 stroke-linecap round line 40,92 92,92"
button 05 "fill $BLUE roundrectangle 6,6 94,94 14,14
    stroke white stroke-width 9 stroke-linecap round
    line 40,20 34,80 line 66,20 60,80 line 20,38 82,38 line 18,62 80,62"
button 06 "fill none stroke $GREY stroke-width 9 stroke-linejoin round stroke-linecap round
    polyline 10,56 10,90 90,90 90,56
    stroke none fill $GREEN rectangle 41,4 59,44 polygon 22,42 78,42 50,74"
button 07 "fill none stroke $GREY stroke-width 9 stroke-linejoin round stroke-linecap round
    polyline 10,56 10,90 90,90 90,56
    stroke none fill $BLUE rectangle 41,34 59,76 polygon 22,36 78,36 50,4"
button 08 "stroke $DARK stroke-width 15 stroke-linecap round line 62,62 88,88
    fill #cfe6ff stroke-width 10 circle 40,40 40,12"
button 09 "fill $BLUE polygon 50,6 92,50 66,50 66,94 34,94 34,50 8,50"
button 10 "fill $BLUE polygon 50,94 92,50 66,50 66,6 34,6 34,50 8,50"
button 11 "fill $BLUE roundrectangle 6,6 94,94 10,10
    fill $LIGHT rectangle 26,6 74,38 fill $DARK rectangle 56,12 66,32
    fill white rectangle 20,52 80,94
    stroke #9aa7b8 stroke-width 4 line 28,64 72,64 line 28,76 72,76"
button 12 "fill $GOLD stroke $DGOLD stroke-width 4 stroke-linejoin round
    polygon $(star 50 54 46 19 5)"

echo "menu icons..."
menu 00 "stroke none fill $RED rectangle 16,46 84,92
    fill #f0574c rectangle 10,32 90,48
    fill $GOLD rectangle 43,32 57,92
    fill none stroke $GOLD stroke-width 7 ellipse 36,22 14,9 0,360 ellipse 64,22 14,9 0,360
    stroke none fill $DGOLD circle 50,27 50,34"
menu 01 "stroke none fill #7f9cc7 circle 66,32 66,18 ellipse 66,90 26,32 180,360
    fill $BLUE circle 38,40 38,24 ellipse 38,98 30,36 180,360"
menu 02 "fill $GREEN circle 50,50 50,6 fill white polygon 38,27 38,73 75,50"
menu 03 "stroke none fill $GOLD path 'M 26,12 L 74,12 L 72,40 Q 70,64 50,66 Q 30,64 28,40 Z'
    fill none stroke $GOLD stroke-width 7 ellipse 26,30 11,13 90,270 ellipse 74,30 11,13 270,90
    stroke none fill $DGOLD rectangle 44,64 56,78 roundrectangle 28,78 72,92 4,4
    fill #fff1a8 polygon $(star 50 34 12 5 5)"
menu 04 "fill white stroke $GREY stroke-width 4 stroke-linejoin round
    polygon 14,6 54,6 70,22 70,94 14,94
    fill none polyline 54,6 54,22 70,22
    stroke #9aa7b8 stroke-width 5 line 24,36 58,36 line 24,50 58,50 line 24,64 44,64
    stroke none fill $GREEN rectangle 44,68 76,82 polygon 74,54 98,75 74,96"
menu 05 "$(arcarrow 48 54 32 40 300 11 26 $ORANGE)"
menu 06 "fill $LIGHT stroke none rectangle 30,34 70,66
    fill none stroke $DARK stroke-width 10 stroke-linecap round stroke-linejoin round
    polyline 10,34 10,10 34,10 polyline 66,10 90,10 90,34
    polyline 90,66 90,90 66,90 polyline 34,90 10,90 10,66"
menu 07 "fill $GREY stroke none polygon $(gear 50 50 46 34 9)
    fill white circle 50,50 50,35 fill $GREY circle 50,50 50,42"
menu 08 "fill none stroke $RED stroke-width 12 stroke-linecap round stroke-linejoin round
    polyline $(arcpts 50 52 34 300 600) line 50,8 50,46"
menu 09 "stroke none fill $GREY circle 42,30 42,12 ellipse 42,86 30,34 180,360
    fill none stroke $RED stroke-width 12 stroke-linecap round circle 68,68 68,44 line 52,84 84,52"
# 10: restore a backup: a database drum with an arrow turning back
menu 10 "stroke none fill $BLUE rectangle 6,16 52,72 ellipse 29,72 23,9 0,180
    fill #6f9be0 ellipse 29,16 23,9 0,360
    stroke #ffffff stroke-width 3 fill none ellipse 29,36 23,9 0,180 ellipse 29,54 23,9 0,180
    $(arcarrow 66 70 18 90 380 9 20 $GREEN)"
# 11: the screen the hall sees: two screens, the larger one lit
menu 11 "stroke $DARK stroke-width 6 fill $LIGHT rectangle 6,30 40,56
    fill $BLUE rectangle 34,14 94,62 stroke none fill $DARK rectangle 58,62 70,76 rectangle 46,76 82,84"
# 12: the operator's console: a desk screen with a play button and three sliders
menu 12 "stroke $DARK stroke-width 6 fill $LIGHT rectangle 8,10 92,60
    stroke none fill $GREEN polygon 40,20 40,50 64,35
    fill $DARK rectangle 4,68 96,94
    fill $GOLD rectangle 14,74 22,88 rectangle 46,74 54,88 rectangle 78,74 86,88"

# --------------------------------------------------------- prize pictures
# 300x250, close to the shape of the prize panel on the ceremony screen.

prize() {   # prize OUT BG_INNER BG_OUTER LABEL LABEL_FILL LABEL_STROKE MVG [quality]
    local out=$1 inner=$2 outer=$3 label=$4 lfill=$5 lstroke=$6 mvg=$7
    local fmt_opts=("${PNG_OPTS[@]}")
    case "$out" in *.jpg) fmt_opts=("${JPG_OPTS[@]}" -quality 88) ;; esac
    "$CONVERT" -size 300x300 radial-gradient:"$inner"-"$outer" -resize 300x250! \
        \( -size 300x250 xc:none -draw "$mvg" \) -compose over -composite \
        -font "$CJK_FONT" -pointsize 40 -gravity south \
        -fill "$lstroke" -stroke "$lstroke" -strokewidth 6 -annotate +0+8 "$label" \
        -fill "$lfill" -stroke none -annotate +0+8 "$label" \
        "${fmt_opts[@]}" "$out"
}

rays() {   # faint light rays from (150,95)
    awk -v col="$1" 'BEGIN {
        pi = atan2(0, -1)
        printf "stroke none fill %s fill-opacity 0.12 ", col
        for (i = 0; i < 16; i++) {
            a = i * 2 * pi / 16; b = a + pi / 24
            printf "polygon 150,95 %.1f,%.1f %.1f,%.1f ", 150 + 260 * cos(a), 95 + 260 * sin(a), \
                   150 + 260 * cos(b), 95 + 260 * sin(b)
        }
        printf "fill-opacity 1 "
    }'
}

echo "prize pictures..."
prize "$DATA/奖品图片/一等奖.png" '#e53a2f' '#6e0a0e' '一等奖' '#ffe27a' '#6e0a0e' \
    "$(rays '#ffe27a')
    stroke none fill #f2b824 path 'M 100,28 L 200,28 L 196,82 Q 190,128 150,132 Q 110,128 104,82 Z'
    fill #ffe58a path 'M 116,36 L 132,36 L 130,92 Q 128,112 138,122 Q 116,112 114,86 Z'
    fill none stroke #f2b824 stroke-width 12 ellipse 100,62 24,26 90,270 ellipse 200,62 24,26 270,90
    stroke none fill #d99a12 rectangle 140,130 160,158
    fill #c9860b roundrectangle 112,156 188,170 4,4 roundrectangle 102,168 198,184 5,5
    fill #fff4c2 polygon $(star 150 76 22 9 5)"
prize "$DATA/奖品图片/二等奖.jpg" '#f4f8ff' '#5d82c2' '二等奖' '#ffffff' '#1f3f7a' \
    "$(rays '#ffffff')
    stroke none fill #c9161e rectangle 88,86 212,180
    fill #e0312b rectangle 78,62 222,90
    fill #a30f16 rectangle 88,90 212,96
    fill #f3c53a rectangle 140,62 160,180
    fill none stroke #f3c53a stroke-width 10 ellipse 124,46 24,14 0,360 ellipse 176,46 24,14 0,360
    stroke none fill #d69a12 circle 150,56 150,67"
prize "$DATA/奖品图片/三等奖.png" '#fff3e4' '#b8743c' '三等奖' '#fff3e4' '#5a2d0c' \
    "$(rays '#ffffff')
    stroke none fill #2f5fb8 polygon 112,8 146,8 170,96 136,96
    fill #d6322c polygon 188,8 154,8 130,96 164,96
    fill #a35a1e circle 150,120 150,62
    fill #d08a45 circle 150,120 150,70
    fill none stroke #f2c28a stroke-width 3 circle 150,120 150,76
    stroke none fill #f6d2a0 polygon $(star 150 121 36 15 5)"
prize "$DATA/奖品图片/纪念奖.jpg" '#fbfff2' '#5fa85a' '纪念奖' '#ffffff' '#1f5a22' \
    "$(rays '#ffffff')
    stroke none fill #d6322c polygon 104,130 84,190 104,180 116,198 134,140
    polygon 196,130 216,190 196,180 184,198 166,140
    fill #f2b824 stroke #c9860b stroke-width 5 stroke-linejoin round polygon $(star 150 96 82 34 5)
    stroke none fill #fff1a8 circle 150,100 150,128"

# ------------------------------------------------------------------ music
# All tunes are built from single notes (SoX 'synth'), joined end to end and
# mixed, then encoded as 64 kbit/s MP3.  A note is a MIDI number; the step
# is the length of one sixteenth note (or eighth, for the calm loop) in
# samples, so every track of a tune has exactly the same length.

SR=44100
SOX=(sox -R -V1)

# tone OUT SAMPLES TYPE VOLUME RELEASE_SAMPLES MIDI [MIDI...] [-- EFFECTS...]
tone() {
    local out=$1 len=$2 type=$3 vol=$4 rel=$5
    shift 5
    local notes=() gens=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do notes+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    for m in "${notes[@]}"; do gens+=("$type" "%$((m - 69))"); done
    [ "$rel" -gt "$len" ] && rel=$len
    "${SOX[@]}" -r $SR -c ${#notes[@]} -n -c 1 -b 16 "$out" synth "${len}s" "${gens[@]}" \
        remix - "$@" vol "$vol" fade q 0.004 "${len}s" "${rel}s"
}

silence() { "${SOX[@]}" -r $SR -c 1 -b 16 -n "$1" trim 0 "$2s"; }

# track OUT STEP TYPE VOLUME RELEASE_FRACTION "EVENTS" [-- EFFECTS...]
# EVENTS: space-separated "notes:steps", notes being "60" or "60+64+67" or
# "r" for a rest.  RELEASE_FRACTION is the part of each note that fades out.
track() {
    local out=$1 step=$2 type=$3 vol=$4 relf=$5 events=$6
    shift 6
    local parts=() i=0 ev notes steps len rel seg
    for ev in $events; do
        notes=${ev%%:*}; steps=${ev##*:}
        len=$((steps * step))
        i=$((i + 1))
        seg="$TMP/seg_$(basename "$out" .wav)_$(printf %04d $i).wav"
        if [ "$notes" = r ]; then
            silence "$seg" "$len"
        else
            rel=$(awk -v l="$len" -v f="$relf" 'BEGIN { printf "%d", l * f }')
            # shellcheck disable=SC2086
            tone "$seg" "$len" "$type" "$vol" "$rel" ${notes//+/ } "$@"
        fi
        parts+=("$seg")
    done
    "${SOX[@]}" "${parts[@]}" "$out"
    rm -f "${parts[@]}"
}

# drum OUT STEP KIND "VOL:steps ..."   (KIND: kick | snare | cymbal; VOL 0 = rest)
drum() {
    local out=$1 step=$2 kind=$3 events=$4
    local parts=() i=0 ev v steps len hit seg
    for ev in $events; do
        v=${ev%%:*}; steps=${ev##*:}
        len=$((steps * step)); i=$((i + 1))
        seg="$TMP/drum_$(basename "$out" .wav)_$(printf %04d $i).wav"
        if [ "$v" = 0 ]; then
            silence "$seg" "$len"
        else
            case $kind in
            kick)
                hit=$((len < 6600 ? len : 6600))
                "${SOX[@]}" -r $SR -c 1 -b 16 -n "$seg" synth "${hit}s" sine 160:42 \
                    vol "$v" fade q 0.002 "${hit}s" "$((hit * 4 / 5))s" pad 0 "$((len - hit))s" ;;
            snare)
                hit=$((len < 4000 ? len : 4000))
                "${SOX[@]}" -r $SR -c 1 -b 16 -n "$seg" synth "${hit}s" whitenoise \
                    highpass 1500 lowpass 7000 vol "$v" fade q 0.001 "${hit}s" "$((hit * 9 / 10))s" \
                    pad 0 "$((len - hit))s" ;;
            cymbal)
                "${SOX[@]}" -r $SR -c 1 -b 16 -n "$seg" synth "${len}s" whitenoise \
                    highpass 5000 vol "$v" fade q 0.002 "${len}s" "$((len * 97 / 100))s" ;;
            esac
        fi
        parts+=("$seg")
    done
    "${SOX[@]}" "${parts[@]}" "$out"
    rm -f "${parts[@]}"
}

rep() { local n=$1 s=$2 out=""; for ((k = 0; k < n; k++)); do out+="$s "; done; echo "$out"; }

to_mp3() {   # to_mp3 IN.wav OUT.mp3 TOTAL_SAMPLES FADE_OUT_SECONDS [PEAK_DB]
    "${SOX[@]}" "$1" -r $SR -c 1 -C 64 "$2" trim 0 "$3s" gain -n "${5:--1.5}" fade q 0.005 "$3s" "$4"
    soxi -D "$2" >/dev/null
}

echo "music: start-up tune..."
# 120 bpm, sixteenth = 5512 samples; 32 steps = 4 s.
S=5512
track "$TMP/run_lead.wav" $S sawtooth 0.5 0.35 \
    "67:2 72:2 76:2 79:4 76:2 79:4 84+79:16" -- lowpass 2600
track "$TMP/run_harm.wav" $S triangle 0.5 0.5 \
    "r:8 60+64+67:8 60+64+67+72:16"
track "$TMP/run_bass.wav" $S sawtooth 0.6 0.4 \
    "48:4 43:4 48:4 43:4 48:16" -- lowpass 700
drum "$TMP/run_kick.wav" $S kick "0.9:2 0.7:2 0.9:4 0.8:2 0.8:2 0.9:4 1:16"
drum "$TMP/run_cym.wav" $S cymbal "0:16 0.5:16"
"${SOX[@]}" -m -v 1 "$TMP/run_lead.wav" -v 0.7 "$TMP/run_harm.wav" -v 0.8 "$TMP/run_bass.wav" \
    -v 0.9 "$TMP/run_kick.wav" -v 0.35 "$TMP/run_cym.wav" "$TMP/run_mix.wav" reverb 35
to_mp3 "$TMP/run_mix.wav" "$DATA/抽奖音乐/Start/ExeRun.mp3" $((32 * S)) 1.2

echo "music: rolling loop..."
# 160 bpm, sixteenth = 4134 samples; four bars (C Am F G) = 64 steps = 6 s.
S=4134
ARP=""
for chord in "72 76 79 84" "69 72 76 81" "65 69 72 77" "67 71 74 79"; do
    read -r a b c d <<<"$chord"
    ARP+="$a:1 $b:1 $c:1 $d:1 $c:1 $b:1 $a:1 $b:1 $c:1 $d:1 $c:1 $b:1 $a:1 $b:1 $c:1 $d:1 "
done
track "$TMP/roll_arp.wav" $S square 0.35 0.6 "$ARP" -- lowpass 3500
BASS=""
for root in 36 33 29 31; do BASS+="$(rep 4 "$root:1 r:1 $((root + 12)):1 r:1") "; done
track "$TMP/roll_bass.wav" $S sawtooth 0.7 0.3 "$BASS" -- lowpass 600
track "$TMP/roll_pad.wav" $S triangle 0.3 0.15 \
    "60+64+67:16 57+60+64:16 53+57+60:16 55+59+62:16"
drum "$TMP/roll_kick.wav" $S kick "$(rep 16 "1:4")"
SN=""
for bar in 1 2 3 4; do
    for k in $(seq 0 15); do
        if [ $((k % 8)) -eq 4 ]; then v=0.9
        else v=$(awk -v k="$k" -v b="$bar" 'BEGIN { printf "%.2f", 0.18 + k * 0.02 + (b == 4 ? k * 0.02 : 0) }')
        fi
        SN+="$v:1 "
    done
done
drum "$TMP/roll_snare.wav" $S snare "$SN"
"${SOX[@]}" -m -v 0.9 "$TMP/roll_arp.wav" -v 0.9 "$TMP/roll_bass.wav" -v 0.5 "$TMP/roll_pad.wav" \
    -v 1 "$TMP/roll_kick.wav" -v 0.55 "$TMP/roll_snare.wav" "$TMP/roll_mix.wav"
to_mp3 "$TMP/roll_mix.wav" "$DATA/抽奖音乐/Start/worldcup.mp3" $((64 * S)) 0.01

echo "music: end cue..."
# 120 bpm, sixteenth = 5512 samples; 24 steps = 3 s.
S=5512
track "$TMP/end_lead.wav" $S sawtooth 0.55 0.3 \
    "72:1 r:1 72:1 r:1 72:1 r:1 79+84:18" -- lowpass 2800
track "$TMP/end_harm.wav" $S triangle 0.5 0.6 "r:6 60+64+67+72:18"
track "$TMP/end_bass.wav" $S sawtooth 0.6 0.5 "r:6 36+48:18" -- lowpass 500
drum "$TMP/end_kick.wav" $S kick "0.7:2 0.7:2 0.8:2 1:18"
drum "$TMP/end_cym.wav" $S cymbal "0:6 0.6:18"
"${SOX[@]}" -m -v 1 "$TMP/end_lead.wav" -v 0.7 "$TMP/end_harm.wav" -v 0.8 "$TMP/end_bass.wav" \
    -v 0.9 "$TMP/end_kick.wav" -v 0.4 "$TMP/end_cym.wav" "$TMP/end_mix.wav" reverb 40
to_mp3 "$TMP/end_mix.wav" "$DATA/抽奖音乐/end/end.mp3" $((24 * S)) 1.0

echo "music: results loop..."
# Soft eighth notes, eighth = 11025 samples; four chords (C Am F G) of eight
# eighths = 32 steps = 8 s.
S=11025
MEL=""
for chord in "60 64 67 72 76 72 67 64" "57 60 64 69 72 69 64 60" \
             "53 57 60 65 69 65 60 57" "55 59 62 67 71 67 62 59"; do
    for m in $chord; do MEL+="$m:1 "; done
done
track "$TMP/calm_mel.wav" $S sine 0.45 0.85 "$MEL"
track "$TMP/calm_pad.wav" $S triangle 0.25 0.3 \
    "48+55+64:8 45+52+60:8 41+48+57:8 43+50+59:8" -- lowpass 1200
track "$TMP/calm_bass.wav" $S sine 0.5 0.3 "36:8 33:8 29:8 31:8"
"${SOX[@]}" -m -v 1 "$TMP/calm_mel.wav" -v 0.9 "$TMP/calm_pad.wav" -v 0.8 "$TMP/calm_bass.wav" \
    "$TMP/calm_mix.wav"
to_mp3 "$TMP/calm_mix.wav" "$DATA/抽奖音乐/背景音乐1.mp3" $((32 * S)) 0.05 -4

# ------------------------------------------------------------------ check
echo "done:"
( cd "$ASSETS" && find builtin Data/背景图片 Data/奖品图片 Data/抽奖音乐 -type f -printf '%p\t%s bytes\n' | sort )
( cd "$ASSETS" && du -shc builtin Data/背景图片 Data/奖品图片 Data/抽奖音乐 | tail -n1 )
