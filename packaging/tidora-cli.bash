# bash completion for tidora-cli
_tidora_cli() {
    local cur prev command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="list show search clean add-rule protect set help"
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local schemes
    schemes=$(tidora-cli list 2>/dev/null)
    case $command in
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
        show)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$schemes" -- "$cur")) ;;
        search|clean)
            if [[ $prev == --item || $prev == -i || $prev == --threads || $prev == -j ]]; then
                return
            fi
            local options="--all-rules --item --null --quiet --threads --help"
            if [[ $command == search ]]; then
                options+=" --json"
            else
                options+=" --delete --trash --empty-trash --yes --verbose"
            fi
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$options" -- "$cur"))
            else
                local IFS=$'\n'
                COMPREPLY=($(compgen -W "$schemes" -- "$cur"))
            fi ;;
        add-rule)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--no-subfolders --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi ;;
        protect)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--hint --no-subfolders --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -d -- "$cur"))
            fi ;;
        set)
            case $prev in
                set) COMPREPLY=($(compgen -W "protection method empty-trash" -- "$cur")) ;;
                protection|empty-trash) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
                method) COMPREPLY=($(compgen -W "delete trash" -- "$cur")) ;;
            esac ;;
    esac
}
complete -F _tidora_cli tidora-cli
