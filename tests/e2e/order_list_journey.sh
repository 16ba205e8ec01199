#!/usr/bin/env bash
# An order list of three typed into the order list (F11), the second entry
# double-clicked and played from (shift+F6): the order list shows order 1
# as the one playing; the saved song holds the three orders.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_begin "$@"

load_layout
start_tracker
dismiss_notice

ORDERS=$(crop_of order_list)
read -r ox oy ow oh <<<"$(rect_of order_list)"
OH=$V_order_row_height
BW=$V_order_blank_width
# the band of one order's row, and the point of its entry text
order_band() {
	echo "${ow}x${OH}+${ox}+$((oy + $1 * OH))"
}

keys F11
wait_for_settled
keys_and_wait "$ORDERS" "typing orders changed nothing in the order list" 0 0 0 0 0 1 0 0 2
wait_for_settled
[ "$(count_color "$SHOT" "$ORDERS" "$C_played_order")" = "0" ] || fail "an order is marked as playing before play"

double_click_at $((ox + 6 * BW)) $((oy + OH + OH / 2))
wait_for_settled
keys shift+F6
wait_for_color "$(order_band 1)" "$C_played_order" "shift+F6 after the double click did not play order 1"
for other in 0 2; do
	[ "$(count_color "$SHOT" "$(order_band $other)" "$C_played_order")" = "0" ] || fail "order $other is marked as playing"
done
note "order 1 is shown playing"
keep_shot playing
keys F8
wait_for_settled "$ORDERS"
[ "$(count_color "$SHOT" "$ORDERS" "$C_played_order")" = "0" ] || fail "F8 left an order marked as playing"

keys_and_wait "" "shift+ctrl+s showed no file dialog" shift+ctrl+s
wait_for_settled
fill_field save_dialog.name o.it enter
wait_for_reading song o.it "orders 0 1 2" "o.it with the orders 0 1 2 was not written"

quit_tracker
e2e_pass
