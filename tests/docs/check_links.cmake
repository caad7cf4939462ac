# The links between the Markdown pages: README.md and docs/*.md under ROOT.
# Every relative link or picture must name a file that is there, and a link
# with an #anchor a heading of its target page, by the anchor GitHub makes of
# the heading: lower case, every character but letters, digits, spaces, '-'
# and '_' dropped, each space made '-', and a heading met again numbered
# -1, -2, ... Links to web addresses, and links inside code, are not followed.
#   cmake -DROOT=<folder> [-DEXPECTED=<file>] -P check_links.cmake
# Without EXPECTED, any broken link fails. With it, the broken links found
# must be exactly the lines of that file ("page:line: target: what"), which
# is how the checker itself is tried on pages made to hold broken links.
cmake_minimum_required(VERSION 3.22)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<folder> [-DEXPECTED=<file>] -P check_links.cmake")
endif()

# Characters a heading's anchor drops. The brackets, ';' and '\' are read in
# as the place-holders below, since they would split or escape CMake lists.
set(MV4_DROPPED "!" "\"" "#" "$" "%" "&" "'" "(" ")" "*" "+" "," "." "/" ":" "<" "=" ">"
    "?" "@" "^" "`" "{" "|" "}" "~"
    "<MV4LB>" "<MV4RB>" "<MV4SEMI>" "<MV4BS>"
    "…" "→" "←" "–" "—" "·" "×" "“" "”" "‘" "’" "「" "」" "『" "』" "《" "》" "、" "。"
    "（" "）" "：" "，" "！" "？")

# The lines of a page, as a list that neither ';', brackets nor '\' upset.
function(mv4_read_lines page out)
    file(READ "${page}" text)
    string(REPLACE "\\" "<MV4BS>" text "${text}")
    string(REPLACE ";" "<MV4SEMI>" text "${text}")
    string(REPLACE "[" "<MV4LB>" text "${text}")
    string(REPLACE "]" "<MV4RB>" text "${text}")
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The lines of a page with those of its blocks of code left empty (a fence
# line, ``` or ~~~, opens or closes one), so that the rest keep their numbers.
function(mv4_prose_lines page out)
    mv4_read_lines("${page}" lines)
    set(prose "")
    set(first TRUE)
    set(in_code FALSE)
    foreach(line IN LISTS lines)
        set(kept "${line}")
        if("${line}" MATCHES "^ *(```|~~~)")
            if(in_code)
                set(in_code FALSE)
            else()
                set(in_code TRUE)
            endif()
            set(kept "")
        elseif(in_code)
            set(kept "")
        endif()
        # Joined by hand: list(APPEND) drops an empty first line.
        if(first)
            set(prose "${kept}")
            set(first FALSE)
        else()
            string(APPEND prose ";${kept}")
        endif()
    endforeach()
    set(${out} "${prose}" PARENT_SCOPE)
endfunction()

# The anchor GitHub makes of a heading's text.
function(mv4_anchor heading out)
    string(TOLOWER "${heading}" anchor)
    foreach(c IN LISTS MV4_DROPPED)
        string(REPLACE "${c}" "" anchor "${anchor}")
    endforeach()
    string(REPLACE " " "-" anchor "${anchor}")
    set(${out} "${anchor}" PARENT_SCOPE)
endfunction()

# The anchors of a page's headings, in order.
function(mv4_page_anchors page out)
    mv4_prose_lines("${page}" lines)
    set(anchors "")
    foreach(line IN LISTS lines)
        if("${line}" MATCHES "^ ? ? ?#+[ \t]+(.*)$")
            string(REGEX REPLACE "[ \t]+#+[ \t]*$" "" heading "${CMAKE_MATCH_1}")
            string(STRIP "${heading}" heading)
            mv4_anchor("${heading}" anchor)
            set(unique "${anchor}")
            set(n 0)
            while("${unique}" IN_LIST anchors)
                math(EXPR n "${n} + 1")
                set(unique "${anchor}-${n}")
            endwhile()
            list(APPEND anchors "${unique}")
        endif()
    endforeach()
    set(${out} "${anchors}" PARENT_SCOPE)
endfunction()

# Before the pages, the anchors of headings whose anchors GitHub shows.
set(cases
    "파도누리4 에디터 (mv4edit)=파도누리4-에디터-mv4edit"
    "A folder's saves: `--list`=a-folders-saves---list"
    "Earlier versions: the 백업 window=earlier-versions-the-백업-window"
    "Why start-up stops near 2 in instructions and 1.5 in time=why-start-up-stops-near-2-in-instructions-and-15-in-time"
    "Why `fuzz_save` stops far below 300=why-fuzz_save-stops-far-below-300"
    "2026-12-17, afternoon: what changed=2026-12-17-afternoon-what-changed"
    "With Qt's installer on Windows (not tried here)=with-qts-installer-on-windows-not-tried-here"
    "The ships page at 1024×768 → scale 2=the-ships-page-at-1024768--scale-2")
foreach(case IN LISTS cases)
    string(REGEX REPLACE "=[^=]*$" "" heading "${case}")
    string(REGEX REPLACE "^.*=" "" wanted "${case}")
    mv4_anchor("${heading}" anchor)
    if(NOT anchor STREQUAL wanted)
        message(FATAL_ERROR "the anchor of \"${heading}\" came out \"${anchor}\", not \"${wanted}\"")
    endif()
endforeach()

file(GLOB pages "${ROOT}/docs/*.md")
list(PREPEND pages "${ROOT}/README.md")
set(found "")
set(checked 0)
foreach(page IN LISTS pages)
    if(NOT EXISTS "${page}")
        message(FATAL_ERROR "${page} is not there")
    endif()
    file(RELATIVE_PATH name "${ROOT}" "${page}")
    get_filename_component(folder "${page}" DIRECTORY)
    mv4_prose_lines("${page}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        # Code spans hold no links.
        string(REGEX REPLACE "`[^`]*`" "" rest "${line}")
        while("${rest}" MATCHES "<MV4RB>\\(([^) \t]+)[^)]*\\)")
            set(target "${CMAKE_MATCH_1}")
            string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
            string(LENGTH "${CMAKE_MATCH_0}" length)
            math(EXPR at "${at} + ${length}")
            string(SUBSTRING "${rest}" ${at} -1 rest)
            if("${target}" MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:")
                continue()  # a web address or mail
            endif()
            math(EXPR checked "${checked} + 1")
            string(REPLACE "<MV4BS>" "\\" shown "${target}")
            if("${target}" MATCHES "^([^#]*)#(.*)$")
                set(file_part "${CMAKE_MATCH_1}")
                set(anchor "${CMAKE_MATCH_2}")
            else()
                set(file_part "${target}")
                set(anchor "")
            endif()
            if(file_part STREQUAL "")
                set(path "${page}")
            else()
                get_filename_component(path "${file_part}" ABSOLUTE BASE_DIR "${folder}")
            endif()
            if(NOT EXISTS "${path}")
                list(APPEND found "${name}:${number}: ${shown}: no such file")
            elseif(NOT anchor STREQUAL "")
                if(NOT "${path}" MATCHES "\\.md$")
                    list(APPEND found "${name}:${number}: ${shown}: an anchor into a file that is no page")
                else()
                    mv4_page_anchors("${path}" anchors)
                    if(NOT "${anchor}" IN_LIST anchors)
                        list(APPEND found "${name}:${number}: ${shown}: no such heading")
                    endif()
                endif()
            endif()
        endwhile()
    endforeach()
endforeach()

if(EXPECTED)
    file(STRINGS "${EXPECTED}" wanted)
    if(NOT found STREQUAL wanted)
        list(JOIN found "\n  " found_text)
        list(JOIN wanted "\n  " wanted_text)
        message(FATAL_ERROR "broken links found:\n  ${found_text}\nexpected:\n  ${wanted_text}")
    endif()
    list(LENGTH found count)
    message(STATUS "${checked} links, the ${count} broken ones expected")
elseif(found)
    list(JOIN found "\n  " found_text)
    message(FATAL_ERROR "broken links:\n  ${found_text}")
else()
    message(STATUS "${checked} links, all whole")
endif()
