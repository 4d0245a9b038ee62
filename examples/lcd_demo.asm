; lcd_demo: clears Nabrolet's LCD, draws a border round it and two lines of
; text from the small 5 x 7 font table below. Load lcd_demo.bin at 0000h, load
; the Seiko G1216B1N000 device (instruction port 80h, data port 81h, chip
; select 82h: its defaults), then Run; the program ends on its HLT.
;
; addr  bytes           source (one instruction a line, as the CPU view's assembler takes it;
;                       db: bytes of data)
; 0000  31 00 00        start:  lxi sp,0000h      ; stack at the top of RAM
; 0003  AF                      xra a
; 0004  D3 82                   out 82h           ; chip select 0: both halves
; 0006  0E B8                   mvi c,0b8h        ; set page 0
; 0008  79              clrpg:  mov a,c
; 0009  D3 80                   out 80h           ; set page
; 000B  3E 40                   mvi a,40h
; 000D  D3 80                   out 80h           ; set column 0
; 000F  06 40                   mvi b,40h         ; 64 columns a half, both halves at once
; 0011  AF                      xra a
; 0012  D3 81           clrcol: out 81h
; 0014  05                      dcr b
; 0015  C2 12 00                jnz 0012h         ; clrcol
; 0018  0C                      inr c
; 0019  79                      mov a,c
; 001A  FE C0                   cpi 0c0h          ; after page 7
; 001C  C2 08 00                jnz 0008h         ; clrpg
; 001F  16 01                   mvi d,1           ; D = screen column 1 to 126
; 0021  1E 00           hline:  mvi e,0
; 0023  3E 01                   mvi a,01h         ; row 0
; 0025  CD 5D 00                call 005dh        ; plot
; 0028  1E 07                   mvi e,7
; 002A  3E 80                   mvi a,80h         ; row 63
; 002C  CD 5D 00                call 005dh        ; plot
; 002F  14                      inr d
; 0030  7A                      mov a,d
; 0031  FE 7F                   cpi 127
; 0033  C2 21 00                jnz 0021h         ; hline
; 0036  1E 00                   mvi e,0           ; E = page 0 to 7
; 0038  16 00           vline:  mvi d,0
; 003A  3E FF                   mvi a,0ffh        ; column 0
; 003C  CD 5D 00                call 005dh        ; plot
; 003F  16 7F                   mvi d,127
; 0041  3E FF                   mvi a,0ffh        ; column 127
; 0043  CD 5D 00                call 005dh        ; plot
; 0046  1C                      inr e
; 0047  7B                      mov a,e
; 0048  FE 08                   cpi 8
; 004A  C2 38 00                jnz 0038h         ; vline
; 004D  21 00 01                lxi h,0100h       ; text1
; 0050  CD 80 00                call 0080h        ; print
; 0053  21 0D 01                lxi h,010dh       ; text2
; 0056  CD 80 00                call 0080h        ; print
; 0059  76              done:   hlt
; 005A  C3 59 00                jmp 0059h         ; done
;
; plot: writes the column byte A (bit 0 on top) at screen column D, page E.
; 005D  F5              plot:   push psw
; 005E  7A                      mov a,d
; 005F  FE 40                   cpi 64
; 0061  D2 6C 00                jnc 006ch         ; right
; 0064  3E 02                   mvi a,2           ; left half only
; 0066  D3 82                   out 82h
; 0068  7A                      mov a,d
; 0069  C3 73 00                jmp 0073h         ; setcol
; 006C  3E 01           right:  mvi a,1           ; right half only
; 006E  D3 82                   out 82h
; 0070  7A                      mov a,d
; 0071  D6 40                   sui 64
; 0073  F6 40           setcol: ori 40h
; 0075  D3 80                   out 80h           ; set column
; 0077  7B                      mov a,e
; 0078  F6 B8                   ori 0b8h
; 007A  D3 80                   out 80h           ; set page
; 007C  F1                      pop psw
; 007D  D3 81                   out 81h           ; the dots
; 007F  C9                      ret
;
; print: HL = a text: its page, its first column, then font offsets, FFh last.
; 0080  5E              print:  mov e,m
; 0081  23                      inx h
; 0082  56                      mov d,m
; 0083  23                      inx h
; 0084  7E              pchar:  mov a,m
; 0085  FE FF                   cpi 0ffh
; 0087  C8                      rz
; 0088  E5                      push h
; 0089  21 19 01                lxi h,0119h       ; font
; 008C  4F                      mov c,a
; 008D  06 00                   mvi b,0
; 008F  09                      dad b             ; HL = the glyph
; 0090  06 05                   mvi b,5
; 0092  7E              pcol:   mov a,m
; 0093  CD 5D 00                call 005dh        ; plot
; 0096  23                      inx h
; 0097  14                      inr d
; 0098  05                      dcr b
; 0099  C2 92 00                jnz 0092h         ; pcol
; 009C  AF                      xra a             ; a blank column between glyphs
; 009D  CD 5D 00                call 005dh        ; plot
; 00A0  14                      inr d
; 00A1  E1                      pop h
; 00A2  23                      inx h
; 00A3  C3 84 00                jmp 0084h         ; pchar
;
; The two texts.
; 0100  02 22           text1:  db 02h,22h        ; page 2, column 34
; 0102  05 0A 0F 0F 14          db 05h,0ah,0fh,0fh,14h  ; HELLO
; 0107  00 19 1E 19 23          db 00h,19h,1eh,19h,23h  ; blank 8085
; 010C  FF                      db 0ffh
; 010D  05 25           text2:  db 05h,25h        ; page 5, column 37
; 010F  14 28 2D 0A 0F          db 14h,28h,2dh,0ah,0fh  ; ORVEL
; 0114  00 0F 32 37             db 00h,0fh,32h,37h  ; blank LCD
; 0118  FF                      db 0ffh
;
; The font: five columns a glyph, bit 0 the top row.
; 0119  00 00 00 00 00  font:   db 00h,00h,00h,00h,00h  ; blank (0)
; 011E  7F 08 08 08 7F          db 7fh,08h,08h,08h,7fh  ; H (5)
; 0123  7F 49 49 49 41          db 7fh,49h,49h,49h,41h  ; E (10)
; 0128  7F 40 40 40 40          db 7fh,40h,40h,40h,40h  ; L (15)
; 012D  3E 41 41 41 3E          db 3eh,41h,41h,41h,3eh  ; O (20)
; 0132  36 49 49 49 36          db 36h,49h,49h,49h,36h  ; 8 (25)
; 0137  3E 51 49 45 3E          db 3eh,51h,49h,45h,3eh  ; 0 (30)
; 013C  27 45 45 45 39          db 27h,45h,45h,45h,39h  ; 5 (35)
; 0141  7F 09 19 29 46          db 7fh,09h,19h,29h,46h  ; R (40)
; 0146  1F 20 40 20 1F          db 1fh,20h,40h,20h,1fh  ; V (45)
; 014B  3E 41 41 41 22          db 3eh,41h,41h,41h,22h  ; C (50)
; 0150  7F 41 41 22 1C          db 7fh,41h,41h,22h,1ch  ; D (55)
